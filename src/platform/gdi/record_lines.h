#pragma once
// The text of the drawing log that recording devices receive, one line per call.
// Built here, in the context layer, so that every recording device logs the same lines.

#include "platform/gdi/objects.h"

#include <QString>

#include <string>
#include <string_view>

namespace plat::detail {

/// "text" with \" and \\ escaped, the text in UTF-8.
std::string QuotedText(const QString& text);
/// #rrggbb
std::string ColorText(COLORREF color);
/// SOLID <width> #rrggbb, DASH ..., DOT ..., NULL
std::string PenText(const PenData& pen);
/// SOLID #rrggbb, PATTERN <w>x<h>, NULL, SYSCOLOR <index>, or NONE for an unknown handle
std::string BrushText(HBRUSH brush);
std::string FontLine(const LOGFONT& font);

}  // namespace plat::detail
