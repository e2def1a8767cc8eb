/*
 * Checks how program bitmaps and icons pass from named resource bytes through the BMP reader to
 * handles, and from handles to drawing and queries. The reader is held against Qt's own on good
 * files and against damaged copies of one good file. Bitmaps the tests create are deleted at the
 * end, after leaving any memory context they were selected into.
 */
#include "platform/gdi.h"

#include "platform/gdi/bmp_reader.h"
#include "platform/qt_gdi.h"
#include "platform/resources.h"
#include "support/canvas.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace {

using namespace plat;

TEST(LoadBitmap, ReadsProgramBitmapsWithTheirFileDepth) {
    struct Case {
        const char* Name;
        int Width;
        int Height;
    };
    // At 4 bits a pixel these rows take 4, 50 and 112.5 bytes, which BMP pads to 4, 52 and 116, so
    // the table covers rows with and without padding.
    const Case cases[] = {{"ORB_Brush1", 8, 8}, {"orb_bn3", 100, 50}, {"ORB_Logo", 225, 125}};
    for (const Case& c : cases) {
        const HBITMAP bitmap = LoadBitmap(HINSTANCE(), c.Name);
        ASSERT_TRUE(bitmap) << c.Name;
        BITMAP info;
        ASSERT_EQ(GetObject(bitmap, sizeof info, &info), static_cast<int>(sizeof info)) << c.Name;
        EXPECT_EQ(info.bmWidth, c.Width) << c.Name;
        EXPECT_EQ(info.bmHeight, c.Height) << c.Name;
        // The depth expected is the file's own, not that of a picture decoded to 32 bits.
        EXPECT_EQ(info.bmBitsPixel, 4) << c.Name;
        EXPECT_EQ(info.bmPlanes, 1) << c.Name;
        EXPECT_EQ(detail::ImageOf(bitmap).size(), QSize(c.Width, c.Height)) << c.Name;
        EXPECT_TRUE(DeleteObject(bitmap)) << c.Name;
    }
    EXPECT_FALSE(LoadBitmap(HINSTANCE(), "No_Such_Bitmap"));
    EXPECT_FALSE(LoadBitmap(HINSTANCE(), nullptr));
}

TEST(Resources, AreFoundByTheirNameInAnyCaseAndByNothingElse) {
    const std::optional<std::string> logo = detail::ResourceBytes("bitmaps", "ORB_Logo");
    ASSERT_TRUE(logo);
    // The whole contents are compared, so the other spelling must find the same file and not
    // merely some file.
    EXPECT_EQ(detail::ResourceBytes("bitmaps", "orb_LOGO"), logo);
    struct Case {
        const char* Kind;
        const char* Name;
    };
    const Case missing[] = {
        {"bitmaps", "ORB_Log"},       // a part of a name
        {"bitmaps", "ORB_Logo.bmp"},  // the file's name, extension and all
        {"bitmaps", ""},
        {"icons", "ORB_Logo"},  // another kind
        {"no such kind", "ORB_Logo"},
    };
    for (const Case& c : missing) {
        EXPECT_FALSE(detail::ResourceBytes(c.Kind, c.Name)) << c.Kind << " " << c.Name;
    }
}

TEST(ReadBmp, GivesEveryProgramBitmapAsQtsReaderDoesAndNothingForFilesItDoesNotRead) {
    for (const char* name :
         {"ORB_Bn1", "ORB_Bn2", "ORB_Bn3", "ORB_Bn4", "ORB_Bn5", "ORB_Brush1", "ORB_Brush2", "ORB_Logo"}) {
        const std::optional<std::string> bytes = detail::ResourceBytes("bitmaps", name);
        ASSERT_TRUE(bytes) << name;
        // Qt may give a 4-bit file as an indexed image; converting to RGB32 puts both sides in one
        // pixel format, so that only size and colours can differ.
        const QImage expected =
            QImage::fromData(reinterpret_cast<const uchar*>(bytes->data()), static_cast<int>(bytes->size()), "BMP")
                .convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(detail::ReadBmp(*bytes), expected) << name;
    }

    const std::string logo = *detail::ResourceBytes("bitmaps", "ORB_Logo");
    // Gives a copy of the logo with the low bytes of value written at an offset, lowest byte first
    // as BMP headers store numbers: 100000 in 4 bytes becomes A0 86 01 00.
    auto with = [&logo](std::size_t at, std::uint32_t value, int size) {
        std::string bytes = logo;
        for (int i = 0; i < size; ++i) {
            bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
        }
        return bytes;
    };
    struct Case {
        const char* What;
        std::string Bytes;
    };
    // Each row spoils one thing in a good file. The two headers take 14 + 40 = 54 bytes, so 40
    // bytes cut them short and a pixel offset of 54 points where the palette starts. A depth of 4
    // bits allows 16 colours, one less than the 17 claimed.
    const Case refused[] = {
        {"no file", ""},
        {"headers cut short", logo.substr(0, 40)},
        {"last row cut short", logo.substr(0, logo.size() - 1)},
        {"not a BMP", "BA" + logo.substr(2)},
        {"run-length compressed", with(30, 2, 4)},
        {"16 bits a pixel", with(28, 16, 2)},
        {"no width", with(18, 0, 4)},
        {"too tall", with(22, 100000, 4)},
        {"pixels before the palette", with(10, 54, 4)},
        {"more colours than the depth has", with(46, 17, 4)},
    };
    for (const Case& c : refused) {
        EXPECT_TRUE(detail::ReadBmp(c.Bytes).isNull()) << c.What;
    }
}

TEST(LoadBitmap, LoadedBitmapDrawsThroughAMemoryContext) {
    const HBITMAP logo = LoadBitmap(HINSTANCE(), "ORB_Logo");
    ASSERT_TRUE(logo);
    const QImage image = detail::ImageOf(logo);
    const HDC memory = CreateCompatibleDC(HDC());
    const HBITMAP initial = SelectObject(memory, logo);
    orb_test::Canvas target(100, 60);
    // A frame smaller than the bitmap shows its top-left corner.
    ASSERT_TRUE(BitBlt(target.Dc(), 0, 0, 100, 60, memory, 0, 0, SRCCOPY));
    // The logo is larger than the frame both ways, so even 99, 59, the last pixel copied, comes
    // from the bitmap.
    for (const QPoint p : {QPoint(0, 0), QPoint(99, 59), QPoint(40, 30)}) {
        const QRgb expected = image.pixel(p);
        // QRgb and COLORREF keep red and blue at opposite ends, so the colour is rebuilt from its
        // parts.
        EXPECT_EQ(target.At(p.x(), p.y()), RGB(qRed(expected), qGreen(expected), qBlue(expected)));
    }
    // Putting the initial bitmap back releases the logo; DeleteObject refuses a bitmap that is
    // still selected.
    SelectObject(memory, initial);
    DeleteDC(memory);
    DeleteObject(logo);
}

TEST(GetObject, CopiesNoMoreThanAskedAndFailsOnBadHandles) {
    const HBITMAP bitmap = CreateCompatibleBitmap(HDC(), 12, 7);
    ASSERT_TRUE(bitmap);
    std::array<unsigned char, sizeof(BITMAP) + 4> buffer;
    // The fill value shows an overrun: after a request for 4 bytes, index 4 is the first that must
    // be untouched.
    buffer.fill(0xAB);
    EXPECT_EQ(GetObject(bitmap, 4, buffer.data()), 4);
    EXPECT_EQ(buffer[4], 0xAB) << "nothing written past the size";
    // A null buffer asks for the size needed and copies nothing.
    EXPECT_EQ(GetObject(bitmap, 0, nullptr), static_cast<int>(sizeof(BITMAP)));
    BITMAP info;
    GetObject(bitmap, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 12);
    EXPECT_EQ(info.bmHeight, 7);
    EXPECT_EQ(GetObject(GetStockObject(WHITE_BRUSH), sizeof info, &info), 0);
    EXPECT_EQ(GetObject(HGDIOBJ(), sizeof info, &info), 0);
    LOGFONT font;
    EXPECT_EQ(GetObject(GetStockObject(OEM_FIXED_FONT), sizeof font, &font), static_cast<int>(sizeof font));
    EXPECT_EQ(font.lfCharSet, OEM_CHARSET);
    DeleteObject(bitmap);
}

TEST(CreateCompatibleBitmap, RefusesSizesItCannotMake) {
    // 100000 x 2 is a small area with one very long side, so a limit on the area alone would not
    // refuse it.
    for (const QSize size : {QSize(0, 5), QSize(5, 0), QSize(-3, 4), QSize(100000, 2)}) {
        EXPECT_FALSE(CreateCompatibleBitmap(HDC(), size.width(), size.height()))
            << size.width() << "x" << size.height();
    }
}

TEST(Icons, AreThirtyTwoSquareWithTransparency) {
    // Twice the icon size, so the image has to be scaled; the alpha of 0 afterwards shows that
    // scaling did not flatten it onto a solid ground.
    QImage big(64, 64, QImage::Format_ARGB32);
    big.fill(Qt::transparent);
    const HICON scaled = detail::IconFromImage(big);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(detail::ImageOf(scaled).size(), QSize(32, 32));
    EXPECT_TRUE(detail::ImageOf(scaled).hasAlphaChannel());
    EXPECT_EQ(qAlpha(detail::ImageOf(scaled).pixel(5, 5)), 0);
    EXPECT_FALSE(detail::IconFromImage(QImage()));
    EXPECT_TRUE(detail::ImageOf(HICON()).isNull());
}

}  // namespace
