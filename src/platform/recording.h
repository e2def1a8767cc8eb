#pragma once
// A device context for tests: it logs every drawing call as a line of text and also
// draws into an image of its size, so that both the calls and the pixels can be read.

#include "platform/types.h"

#include <string>
#include <vector>

namespace plat {

/// A recording context of width x height pixels (white at first), 96 pixels per inch.
/// Released with DeleteDC. Returns none for a size below 1 x 1.
HDC CreateRecordingDC(int width, int height);
/// The lines logged so far, one per call, e.g. `TEXTOUT 10 20 "abc"`; empty for any
/// other kind of context.
std::vector<std::string> RecordedCalls(HDC dc);
void ClearRecordedCalls(HDC dc);

}  // namespace plat
