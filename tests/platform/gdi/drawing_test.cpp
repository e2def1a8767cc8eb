/*
 * Checks drawing by its pixels: a test paints on a small canvas and reads back rows, columns,
 * single points or the bounds of one colour. The places expected follow the GDI conventions that
 * right and bottom coordinates lie outside a shape and that a line leaves out its end point. Text
 * is measured at run time with the same default font it is drawn in, so the expected boxes follow
 * that font's metrics. Where a white text box is looked for, the canvas is first filled green to
 * make its edges visible.
 */
#include "platform/gdi.h"

#include "platform/qt_gdi.h"
#include "platform/recording.h"
#include "support/canvas.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <string>

namespace {

using namespace plat;
using orb_test::Canvas;

constexpr COLORREF Black = RGB(0, 0, 0);
constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF Grey = RGB(192, 192, 192);
constexpr COLORREF Red = RGB(255, 0, 0);
// A ground colour unlike the black, white, grey and red that the tests draw with, so untouched
// pixels can be told from painted ones.
constexpr COLORREF Green = RGB(0, 160, 0);

// Compares all four edges exactly. Comparing with an empty RECT is how the tests ask that Bounds
// found no pixel of a colour.
bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

TEST(Rectangle, OutlineStaysInsideRightAndBottomEdgesAndBrushFillsTheInside) {
    struct Case {
        const char* Name;
        int Pen;
        int Brush;
        const char* Row;      // y 5 from x 1 to 10: '#' pen black, 'g' grey, '.' white
        const char* EdgeRow;  // y 2, the top edge
    };
    // Rectangle(2, 2, 8, 9): outline x 2..7, y 2..8.
    const Case cases[] = {
        {"pen and brush", BLACK_PEN, LTGRAY_BRUSH, ".#gggg#..", ".######.."},
        {"null brush", BLACK_PEN, NULL_BRUSH, ".#....#..", ".######.."},
        {"null pen", NULL_PEN, LTGRAY_BRUSH, ".gggggg..", ".gggggg.."},
    };
    // At y 5 the black pen takes x 2 and 7 and the brush 3 to 6. With the null pen the fill also
    // covers the place of the outline, so 2 to 7 are all grey.
    for (const Case& c : cases) {
        Canvas canvas(12, 12);
        SelectObject(canvas.Dc(), GetStockPen(c.Pen));
        SelectObject(canvas.Dc(), GetStockBrush(c.Brush));
        ASSERT_TRUE(Rectangle(canvas.Dc(), 2, 2, 8, 9));
        auto row = [&](int y) {
            std::string out;
            for (int x = 1; x < 10; ++x) {
                const COLORREF p = canvas.At(x, y);
                // A colour outside the three expected ones, such as a blended edge, becomes '?'
                // and fails the comparison.
                out += p == Black ? '#' : p == Grey ? 'g' : p == White ? '.' : '?';
            }
            return out;
        };
        EXPECT_EQ(row(5), c.Row) << c.Name;
        EXPECT_EQ(row(2), c.EdgeRow) << c.Name;
        EXPECT_EQ(row(1), ".........") << c.Name;
        EXPECT_EQ(row(9), ".........") << c.Name << ": nothing at the bottom coordinate";
    }
}

TEST(Rectangle, WidePenIsCentredOnTheOutline) {
    Canvas canvas(30, 30);
    const HPEN pen = CreatePen(PS_SOLID, 3, Black);
    SelectObject(canvas.Dc(), pen);
    SelectObject(canvas.Dc(), GetStockBrush(LTGRAY_BRUSH));
    Rectangle(canvas.Dc(), 5, 5, 20, 20);
    // Outline pixels 5..19, each edge 3 wide around them: 4..6 and 18..20.
    EXPECT_EQ(canvas.Row(12, 2, 23, Black), "..###...........###..");
    // x 7 is the first pixel inside the left edge, so the fill meets the wide pen without a gap.
    EXPECT_EQ(canvas.At(7, 12), Grey);
    // The pen must leave the context before it can be deleted.
    SelectObject(canvas.Dc(), GetStockPen(BLACK_PEN));
    DeleteObject(pen);
}

TEST(Rectangle, EmptyRectangleDrawsNothing) {
    Canvas canvas(10, 10);
    // The width is 0 but the height is 6, so this would show up as a line at x 4 if the outline
    // were drawn regardless.
    Rectangle(canvas.Dc(), 4, 2, 4, 8);
    EXPECT_TRUE(SameRect(canvas.Bounds(Black), RECT{}));
}

TEST(Lines, PolylineAndLineToLeaveOutTheLastPoint) {
    Canvas canvas(12, 12);
    const POINT corner[] = {{2, 2}, {8, 2}, {8, 6}};
    ASSERT_TRUE(Polyline(canvas.Dc(), corner, 3));
    // The first segment gives x 2 to 7 and leaves out 8,2, which the second segment then draws as
    // its own start. That one covers y 2 to 5.
    EXPECT_EQ(canvas.Row(2, 0, 10, Black), "..#######.");
    EXPECT_EQ(canvas.Column(8, 0, 8, Black), "..####..") << "the end point 8,6 is not drawn";

    Canvas diagonal(12, 12);
    MoveTo(diagonal.Dc(), 1, 1);
    ASSERT_TRUE(LineTo(diagonal.Dc(), 5, 5));
    EXPECT_EQ(diagonal.At(4, 4), Black);
    EXPECT_EQ(diagonal.At(5, 5), White);
    // The first line left 5,5 white but moved the current position there, so this one starts by
    // drawing it and covers y 5 to 8.
    LineTo(diagonal.Dc(), 5, 9);  // goes on from the last end point
    EXPECT_EQ(diagonal.Column(5, 4, 10, Black), ".####.");
}

TEST(Lines, WidePensAreCentredAndWidthZeroMeansOne) {
    struct Case {
        int Width;
        const char* Column;  // x 10, y 5 to 15
    };
    // The line lies at y 10, the sixth character. An even width has its extra pixel above: width 2
    // covers y 9 and 10, width 3 covers 9 to 11.
    const Case cases[] = {{0, ".....#...."}, {1, ".....#...."}, {2, "....##...."}, {3, "....###..."}};
    for (const Case& c : cases) {
        Canvas canvas(30, 20);
        const HPEN pen = CreatePen(PS_SOLID, c.Width, Black);
        SelectObject(canvas.Dc(), pen);
        MoveTo(canvas.Dc(), 3, 10);
        LineTo(canvas.Dc(), 25, 10);
        // x 10 is well away from the ends at 3 and 25, so the shape of the pen's ends has no part
        // in the result.
        EXPECT_EQ(canvas.Column(10, 5, 15, Black), c.Column) << "width " << c.Width;
        SelectObject(canvas.Dc(), GetStockPen(BLACK_PEN));
        DeleteObject(pen);
    }
}

TEST(Lines, DashedPenLeavesGapsInTheBackgroundColour) {
    Canvas canvas(40, 4);
    canvas.Fill(Green);
    const HPEN pen = CreatePen(PS_DOT, 1, Black);
    SelectObject(canvas.Dc(), pen);
    SetBkMode(canvas.Dc(), TRANSPARENT);
    MoveTo(canvas.Dc(), 0, 1);
    LineTo(canvas.Dc(), 12, 1);
    // Three pixels on and three off from x 0: dashes at 0 to 2 and 6 to 8. The last character is x
    // 12, the end point, which is not part of the line.
    EXPECT_EQ(canvas.Row(1, 0, 13, Black), "###...###....");
    EXPECT_EQ(canvas.At(4, 1), Green);
    // The same line on a fresh green row: the white found there can only come from gaps filled
    // with the background colour, at x 3 to 5 and 9 to 11.
    SetBkMode(canvas.Dc(), OPAQUE);
    MoveTo(canvas.Dc(), 0, 2);
    LineTo(canvas.Dc(), 12, 2);
    EXPECT_EQ(canvas.Row(2, 0, 12, White), "...###...###");
    SelectObject(canvas.Dc(), GetStockPen(BLACK_PEN));
    DeleteObject(pen);
}

// TextOut: the cell's top left at x, y; the background box exactly text extent x tmHeight.
TEST(TextOut, OpaqueModePaintsTheCellAndTransparentModeOnlyTheGlyphs) {
    for (const int mode : {OPAQUE, TRANSPARENT}) {
        Canvas canvas(120, 40);
        canvas.Fill(Green);
        SetBkMode(canvas.Dc(), mode);
        SetTextColor(canvas.Dc(), Red);
        ASSERT_TRUE(TextOut(canvas.Dc(), 10, 8, "Hello", 5));
        TEXTMETRIC tm;
        GetTextMetrics(canvas.Dc(), &tm);
        // GetTextExtent packs the width in the low word and the height in the high word.
        const int width = LOWORD(GetTextExtent(canvas.Dc(), "Hello", 5));
        const RECT cell{10, 8, 10 + width, 8 + tm.tmHeight};
        const RECT ink = canvas.Bounds(Red);
        EXPECT_GT(ink.right, ink.left) << "glyph pixels are exactly the text colour";
        // Ink may hang over the right edge by one pixel, but over no other edge.
        EXPECT_TRUE(ink.left >= cell.left && ink.top >= cell.top && ink.right <= cell.right + 1 &&
                    ink.bottom <= cell.bottom)
            << Describe(ink) << " in " << Describe(cell);
        if (mode == OPAQUE) {
            EXPECT_TRUE(SameRect(canvas.Bounds(White), cell)) << Describe(canvas.Bounds(White));
        } else {
            EXPECT_TRUE(SameRect(canvas.Bounds(White), RECT{}));
            // The corner of the cell keeps the ground colour when the background is not painted.
            EXPECT_EQ(canvas.At(cell.left, cell.top), Green);
        }
    }
}

TEST(TextOut, AlignmentMovesTheCellAroundThePoint) {
    Canvas probe(10, 10);
    TEXTMETRIC tm;
    GetTextMetrics(probe.Dc(), &tm);
    // Measured on a separate canvas whose font is the default, the same as on the canvases drawn
    // below.
    const int w = LOWORD(GetTextExtent(probe.Dc(), "Mid", 3));
    const int x = 60;
    const int y = 30;
    struct Case {
        UINT Align;
        RECT Cell;
    };
    // The centred case is written x - w / 2 + w so that an odd width loses no pixel: a width of 23
    // runs from 49 to 72. With TA_BASELINE, y is the baseline, so the cell starts tmAscent above
    // it.
    const Case cases[] = {
        {TA_LEFT | TA_TOP, {x, y, x + w, y + tm.tmHeight}},
        {TA_RIGHT | TA_TOP, {x - w, y, x, y + tm.tmHeight}},
        {TA_CENTER | TA_BOTTOM, {x - w / 2, y - tm.tmHeight, x - w / 2 + w, y}},
        {TA_LEFT | TA_BASELINE, {x, y - tm.tmAscent, x + w, y - tm.tmAscent + tm.tmHeight}},
    };
    for (const Case& c : cases) {
        Canvas canvas(120, 60);
        canvas.Fill(Green);
        SetBkColor(canvas.Dc(), White);
        SetTextAlign(canvas.Dc(), c.Align);
        TextOut(canvas.Dc(), x, y, "Mid", 3);
        EXPECT_TRUE(SameRect(canvas.Bounds(White), c.Cell))
            << "align " << c.Align << ": " << Describe(canvas.Bounds(White)) << " want " << Describe(c.Cell);
    }
}

// Bytes that are valid UTF-8 are UTF-8; others are read in the font's character set.
TEST(TextOut, DecodesUtf8AndTheCodePageOfTheFont) {
    struct Case {
        int Font;
        const char* Bytes;
        const char* Logged;
    };
    // A lone 0x82 is a UTF-8 continuation byte, so the first and third strings are not valid UTF-8
    // and fall back to the font's code page. The same bytes therefore give different letters under
    // the two fonts.
    const Case cases[] = {
        {OEM_FIXED_FONT, "caf\x82", "TEXTOUT 2 2 \"caf\xc3\xa9\""},                // code page 437
        {OEM_FIXED_FONT, "caf\xc3\xa9", "TEXTOUT 2 2 \"caf\xc3\xa9\""},            // UTF-8
        {SYSTEM_FONT, "caf\x82", "TEXTOUT 2 2 \"caf\xe2\x80\x9a\""},               // code page 1252
        {OEM_FIXED_FONT, "\xb3\xc4", "TEXTOUT 2 2 \"\xe2\x94\x82\xe2\x94\x80\""},  // box drawing
    };
    QImage drawn[2];
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const HDC dc = CreateRecordingDC(80, 30);
        SelectObject(dc, GetStockFont(c.Font));
        // Drops whatever was logged so far, so that the list compared below holds the TextOut call
        // alone.
        ClearRecordedCalls(dc);
        TextOut(dc, 2, 2, c.Bytes, -1);
        EXPECT_EQ(RecordedCalls(dc), std::vector<std::string>{c.Logged}) << i;
        // Only the first two cases are the same word in the same font. Their pixels are copied out
        // because the context is deleted before the pictures are compared.
        if (i < 2) {
            QImage image(80, 30, QImage::Format_RGB32);
            for (int y = 0; y < 30; ++y) {
                for (int x = 0; x < 80; ++x) {
                    const COLORREF p = GetPixel(dc, x, y);
                    image.setPixel(x, y, qRgb(GetRValue(p), GetGValue(p), GetBValue(p)));
                }
            }
            drawn[i] = image;
        }
        DeleteDC(dc);
    }
    QImage blank(80, 30, QImage::Format_RGB32);
    blank.fill(Qt::white);
    // Without this check two drawings that both stayed empty would pass as equal.
    EXPECT_NE(drawn[0], blank);
    EXPECT_EQ(drawn[0], drawn[1]) << "the same word drawn from both encodings";
}

TEST(DrawText, PlacesTheLineInItsBox) {
    Canvas probe(10, 10);
    TEXTMETRIC tm;
    GetTextMetrics(probe.Dc(), &tm);
    const int w = LOWORD(GetTextExtent(probe.Dc(), "Centre", 6));
    const RECT box{10, 5, 150, 45};
    const int boxW = box.right - box.left;
    struct Case {
        UINT Format;
        RECT Cell;
    };
    const Case cases[] = {
        {DT_LEFT, {10, 5, 10 + w, 5 + tm.tmHeight}},
        {DT_CENTER, {10 + (boxW - w) / 2, 5, 10 + (boxW - w) / 2 + w, 5 + tm.tmHeight}},
        {DT_RIGHT, {150 - w, 5, 150, 5 + tm.tmHeight}},
        // DT_VCENTER counts only with DT_SINGLELINE.
        {DT_CENTER | DT_VCENTER, {10 + (boxW - w) / 2, 5, 10 + (boxW - w) / 2 + w, 5 + tm.tmHeight}},
        {DT_SINGLELINE | DT_VCENTER,
         {10, 5 + (40 - tm.tmHeight) / 2, 10 + w, 5 + (40 - tm.tmHeight) / 2 + tm.tmHeight}},
        {DT_SINGLELINE | DT_BOTTOM | DT_RIGHT, {150 - w, 45 - tm.tmHeight, 150, 45}},
    };
    for (const Case& c : cases) {
        Canvas canvas(160, 60);
        canvas.Fill(Green);
        // DrawText takes a pointer it could write through, so each case gets its own copy of the
        // box.
        RECT rect = box;
        // The result is the height of the one line, wherever in the box it is placed.
        EXPECT_EQ(DrawText(canvas.Dc(), "Centre", -1, &rect, c.Format), tm.tmHeight);
        EXPECT_TRUE(SameRect(canvas.Bounds(White), c.Cell))
            << "format " << c.Format << ": " << Describe(canvas.Bounds(White)) << " want " << Describe(c.Cell);
    }
}

TEST(DrawText, BreaksWordsExpandsTabsStripsPrefixesAndClips) {
    Canvas probe(10, 10);
    TEXTMETRIC tm;
    GetTextMetrics(probe.Dc(), &tm);
    // Gives the width of a text in the default font; -1 has the length taken from the terminating
    // zero.
    auto extent = [&](const char* text) { return static_cast<int>(LOWORD(GetTextExtent(probe.Dc(), text, -1))); };

    {  // two words that do not fit on one line go on two
        Canvas canvas(200, 80);
        canvas.Fill(Green);
        // One pixel too narrow for the whole text, which forces the break at the space. The
        // painted width is then that of the first word, so the space at the break adds nothing to
        // it.
        RECT rect{0, 0, extent("alpha beta") - 1, 80};
        EXPECT_EQ(DrawText(canvas.Dc(), "alpha beta", -1, &rect, DT_WORDBREAK), 2 * tm.tmHeight);
        EXPECT_TRUE(SameRect(canvas.Bounds(White), RECT{0, 0, extent("alpha"), 2 * tm.tmHeight}))
            << Describe(canvas.Bounds(White));
    }
    {  // a tab goes to the next stop of 8 average characters
        Canvas canvas(300, 40);
        canvas.Fill(Green);
        RECT rect{0, 0, 300, 40};
        DrawText(canvas.Dc(), "ab\tc", -1, &rect, DT_EXPANDTABS | DT_NOPREFIX);
        // The two letters before the tab end short of the first stop, so the last letter starts
        // exactly at the stop.
        EXPECT_EQ(canvas.Bounds(White).right, 8 * tm.tmAveCharWidth + extent("c"));
    }
    {  // "&File" shows "File" with an underlined F; "&&" shows one ampersand
        Canvas canvas(200, 40);
        canvas.Fill(Green);
        RECT rect{0, 0, 200, 40};
        DrawText(canvas.Dc(), "&File", -1, &rect, DT_LEFT);
        EXPECT_EQ(canvas.Bounds(White).right, extent("File"));
        // An F has no ink below the baseline, so black in this row can only be the underline.
        EXPECT_EQ(canvas.At(1, tm.tmAscent + 1), Black) << "underline under the F";
        Canvas both(200, 40);
        both.Fill(Green);
        DrawText(both.Dc(), "A&&B", -1, &rect, DT_LEFT);
        EXPECT_EQ(both.Bounds(White).right, extent("A&B"));
    }
    {  // clipped to the box unless DT_NOCLIP
        for (const UINT clip : {0U, DT_NOCLIP}) {
            Canvas canvas(200, 40);
            canvas.Fill(Green);
            RECT rect{0, 0, 20, 40};
            DrawText(canvas.Dc(), "a long line of text", -1, &rect, DT_SINGLELINE | clip);
            // The clipped background stops at the box's right edge, 20; without clipping it is as
            // wide as the text.
            EXPECT_EQ(canvas.Bounds(White).right, clip == 0 ? 20 : extent("a long line of text"));
        }
    }
}

TEST(BitBlt, CopiesWithAnOffsetAndOnlyWhatTheSourceHas) {
    Canvas source(4, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // The colour tells where a pixel came from: red is ten times x and green ten times y,
            // so 2,2 is RGB(20, 20, 200).
            SetPixel(source.Dc(), x, y, RGB(10 * x, 10 * y, 200));
        }
    }
    Canvas target(20, 20);
    target.Fill(Green);
    // 8 x 8 asked from 2, 2: only the 2 x 2 the source has arrive, at 10, 10.
    ASSERT_TRUE(BitBlt(target.Dc(), 10, 10, 8, 8, source.Dc(), 2, 2, SRCCOPY));
    EXPECT_EQ(target.At(10, 10), RGB(20, 20, 200));
    EXPECT_EQ(target.At(11, 11), RGB(30, 30, 200));
    EXPECT_EQ(target.At(12, 10), Green);
    EXPECT_EQ(target.At(10, 12), Green);
    EXPECT_EQ(target.At(9, 9), Green);

    // From -1, -1 the source's 0, 0 lands one pixel in.
    ASSERT_TRUE(BitBlt(target.Dc(), 0, 0, 3, 3, source.Dc(), -1, -1, SRCCOPY));
    // This pixel matches -1,-1 in the source, which does not exist, so the target keeps its
    // colour.
    EXPECT_EQ(target.At(0, 0), Green);
    EXPECT_EQ(target.At(1, 1), RGB(0, 0, 200));
    EXPECT_EQ(target.At(2, 2), RGB(10, 10, 200));

    EXPECT_FALSE(BitBlt(target.Dc(), 0, 0, 3, 3, source.Dc(), 0, 0, 0x00EE0086)) << "only SRCCOPY";
}

TEST(BitBlt, MemoryBitmapReachesAWidgetPainterAndThePainterIsLeftAsItWas) {
    QImage screen(30, 30, QImage::Format_RGB32);
    screen.fill(Qt::white);
    Canvas source(5, 5);
    source.Fill(Red);
    {
        QPainter painter(&screen);
        // A colour and width the context's own drawing does not use, so a pen left changed would
        // be noticed.
        const QPen before(Qt::blue, 4);
        painter.setPen(before);
        const HDC dc = detail::CreatePainterContext(&painter, 96);
        ASSERT_TRUE(dc);
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 30);
        ASSERT_TRUE(BitBlt(dc, 3, 4, 5, 5, source.Dc(), 0, 0, SRCCOPY));
        Rectangle(dc, 20, 20, 25, 25);
        // The context goes before the pen is compared, while the painter stays alive and in the
        // test's hands.
        DeleteDC(dc);
        EXPECT_EQ(painter.pen(), before);
    }
    // Read after the painter's scope has closed, when painting on the image is finished. The 5 x 5
    // copy placed at 3,4 ends at 7,8.
    EXPECT_EQ(screen.pixel(3, 4), qRgb(255, 0, 0));
    EXPECT_EQ(screen.pixel(7, 8), qRgb(255, 0, 0));
    EXPECT_EQ(screen.pixel(8, 9), qRgb(255, 255, 255));
    EXPECT_EQ(screen.pixel(24, 24), qRgb(0, 0, 0));
}

TEST(PatternBrush, TilesFromTheContextOrigin) {
    Canvas tile(8, 8);
    // One black mark on a white tile, so that its repeats show where the tiling starts.
    SetPixel(tile.Dc(), 1, 2, Black);
    const HBRUSH brush = CreatePatternBrush(tile.Bitmap());
    ASSERT_TRUE(brush);
    tile.Fill(Red);  // the brush holds its own copy
    Canvas canvas(30, 30);
    canvas.Fill(Green);
    const RECT area{3, 3, 27, 27};
    FillRect(canvas.Dc(), &area, brush);
    // The marks lie at 1,2 plus multiples of 8, counted from the context's 0,0. Tiling from the
    // rectangle's corner at 3,3 would put the first one at 4,5 instead.
    EXPECT_EQ(canvas.At(9, 10), Black);
    EXPECT_EQ(canvas.At(17, 18), Black);
    EXPECT_EQ(canvas.At(25, 26), Black);
    EXPECT_EQ(canvas.At(10, 10), White);
    EXPECT_EQ(canvas.At(1, 2), Green) << "outside the rectangle";
    EXPECT_TRUE(SameRect(canvas.Bounds(Red), RECT{}));
    DeleteObject(brush);
}

TEST(Pixels, GetAndSetPixelStayInsideTheImage) {
    Canvas canvas(4, 3);
    EXPECT_EQ(SetPixel(canvas.Dc(), 3, 2, Red), Red);
    EXPECT_EQ(canvas.At(3, 2), Red);
    // One point just past each of the four sides of the 4 x 3 image; both calls answer CLR_INVALID
    // instead of touching other memory.
    for (const POINT p : {POINT{4, 0}, POINT{0, 3}, POINT{-1, 0}, POINT{0, -1}}) {
        EXPECT_EQ(GetPixel(canvas.Dc(), p.x, p.y), CLR_INVALID);
        EXPECT_EQ(SetPixel(canvas.Dc(), p.x, p.y, Red), CLR_INVALID);
    }
    EXPECT_EQ(GetPixel(HDC(), 0, 0), CLR_INVALID);
}

TEST(DrawIcon, KeepsWhatIsBehindTransparentPixels) {
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 16; ++x) {
            // qRgb gives full alpha, so the left half is opaque and the right half stays
            // transparent.
            picture.setPixel(x, y, qRgb(0, 0, 255));
        }
    }
    const HICON icon = detail::IconFromImage(picture);
    Canvas canvas(50, 50);
    canvas.Fill(Red);
    ASSERT_TRUE(DrawIcon(canvas.Dc(), 10, 10, icon));
    EXPECT_EQ(canvas.At(10, 10), RGB(0, 0, 255));
    // The icon starts at 10,10, so 25,41 is its last opaque pixel, 15,31 in the picture, and x 26
    // is the first transparent column.
    EXPECT_EQ(canvas.At(25, 41), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(26, 10), Red);
    EXPECT_EQ(canvas.At(9, 10), Red);
    EXPECT_FALSE(DrawIcon(canvas.Dc(), 0, 0, HICON()));
}

TEST(FillRect, SystemColourIndexPlusOneIsABrush) {
    Canvas canvas(10, 10);
    const RECT area{0, 0, 5, 5};
    // The result is 1 for success and 0 for a brush handle that names nothing. The area ends
    // before 5,5, which makes 4,4 the last pixel filled.
    EXPECT_EQ(FillRect(canvas.Dc(), &area, HBRUSH(static_cast<std::uint16_t>(COLOR_BTNFACE + 1))), 1);
    EXPECT_EQ(canvas.At(4, 4), Grey);
    EXPECT_EQ(canvas.At(5, 5), White);
    EXPECT_EQ(FillRect(canvas.Dc(), &area, HBRUSH(static_cast<std::uint16_t>(0x7777))), 0);
}

}  // namespace
