#pragma once
// Device-independent bitmaps read without Qt's image readers: the program's bitmaps are small
// uncompressed BMP files, and Qt's reader looks through every image plugin installed before
// it reads the first one.

#include <QImage>

#include <string_view>

namespace plat::detail {

/// The image of an uncompressed BMP file (a BITMAPINFOHEADER or later, 1, 4, 8, 24 or 32 bits
/// a pixel) as RGB32; a null image for any other file, which Qt's reader may then try.
QImage ReadBmp(std::string_view bytes);

}  // namespace plat::detail
