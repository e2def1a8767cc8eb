#pragma once
// 8-bit program text to and from Qt strings. A string that is valid UTF-8 is read as UTF-8;
// any other string in the character set of the font it is shown in (OEM: code page 437,
// anything else: code page 1252). The Qt-free text helpers are in platform/text.h.

#include "platform/types.h"

#include <QString>

#include <string>
#include <string_view>

namespace plat::detail {

QString DecodeText(std::string_view bytes, BYTE charSet = ANSI_CHARSET);
/// Text typed by the user goes back to the program as UTF-8.
std::string EncodeText(const QString& text);

}  // namespace plat::detail
