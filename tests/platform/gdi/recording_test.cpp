/*
 * Checks a device context that draws and also keeps a line of text for GDI calls made on it. The
 * fixture opens a 200 by 100 context before a test and deletes it afterwards. The tests make
 * calls, read the lines back as strings and compare them with literal text. Clearing the log at
 * the right moment matters, because selecting a pen, brush or font is logged as well. The last
 * test covers refused sizes and contexts that keep no log.
 */
#include "platform/recording.h"

#include "platform/gdi.h"
#include "platform/qt_gdi.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace plat;

class Recording : public testing::Test {
protected:
    void SetUp() override { dc_ = CreateRecordingDC(200, 100); }
    void TearDown() override { DeleteDC(dc_); }
    HDC dc_;
};

TEST_F(Recording, LogsOneLinePerCall) {
    ASSERT_TRUE(dc_);
    const HPEN pen = CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
    const HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    const HDC memory = CreateCompatibleDC(dc_);
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    const HICON icon = detail::IconFromImage(picture);
    const POINT points[] = {{1, 2}, {3, 4}, {5, 6}};
    struct Case {
        std::function<void()> Call;
        const char* Line;
    };
    // The text rows fix the quoting and length rules: a quote or backslash in the text gets a
    // backslash before it, a length of -1 takes the text up to its NUL, and a length of 2 logs
    // only "ab" of "abcdef". Colours are logged red first, so RGB(1, 2, 3) becomes #010203.
    const Case cases[] = {
        {[&] { TextOut(dc_, 10, 20, "abc", 3); }, "TEXTOUT 10 20 \"abc\""},
        {[&] { TextOut(dc_, 0, 0, "say \"hi\" \\ ok", -1); }, "TEXTOUT 0 0 \"say \\\"hi\\\" \\\\ ok\""},
        {[&] { TextOut(dc_, 1, 2, "abcdef", 2); }, "TEXTOUT 1 2 \"ab\""},
        {[&] { Rectangle(dc_, 1, 2, 30, 40); }, "RECTANGLE 1 2 30 40"},
        {[&] { Polyline(dc_, points, 3); }, "POLYLINE 1 2 3 4 5 6"},
        {[&] { MoveTo(dc_, 7, 8); }, "MOVETO 7 8"},
        {[&] { LineTo(dc_, 9, 10); }, "LINETO 9 10"},
        {[&] {
             const RECT r{0, 1, 2, 3};
             FillRect(dc_, &r, GetStockBrush(LTGRAY_BRUSH));
         },
         "FILLRECT 0 1 2 3 SOLID #c0c0c0"},
        {[&] {
             // The format flags are logged as four hex digits: DT_CENTER is 1 and DT_VCENTER is 4,
             // which gives 0x0005.
             RECT r{3, 2, 97, 18};
             DrawText(dc_, "File: a.txt", -1, &r, DT_CENTER | DT_VCENTER);
         },
         "DRAWTEXT 3 2 97 18 0x0005 \"File: a.txt\""},
        {[&] { BitBlt(dc_, 5, 6, 7, 8, memory, 1, 2, SRCCOPY); }, "BITBLT 5 6 7 8 1 2 0x00CC0020"},
        {[&] { DrawIcon(dc_, 10, 10, icon); }, "DRAWICON 10 10"},
        {[&] { SetTextColor(dc_, RGB(255, 0, 0)); }, "SETTEXTCOLOR #ff0000"},
        {[&] { SetBkColor(dc_, RGB(1, 2, 3)); }, "SETBKCOLOR #010203"},
        {[&] { SetBkMode(dc_, TRANSPARENT); }, "SETBKMODE TRANSPARENT"},
        {[&] { SetBkMode(dc_, OPAQUE); }, "SETBKMODE OPAQUE"},
        {[&] { SelectObject(dc_, pen); }, "SELECTPEN SOLID 2 #ff0000"},
        {[&] { SelectObject(dc_, GetStockPen(NULL_PEN)); }, "SELECTPEN NULL"},
        {[&] { SelectObject(dc_, brush); }, "SELECTBRUSH SOLID #0000ff"},
        {[&] { SelectObject(dc_, GetStockBrush(NULL_BRUSH)); }, "SELECTBRUSH NULL"},
    };
    for (const Case& c : cases) {
        // Emptying the log before the call makes the comparison prove that the call added exactly
        // one line, not just that its line is somewhere in the log.
        ClearRecordedCalls(dc_);
        c.Call();
        EXPECT_EQ(RecordedCalls(dc_), std::vector<std::string>{c.Line});
    }
    // Stock objects are selected before the deletes, so that neither the created pen nor the brush
    // is still in use by the context.
    SelectObject(dc_, GetStockPen(BLACK_PEN));
    SelectObject(dc_, GetStockBrush(WHITE_BRUSH));
    DeleteDC(memory);
    DeleteObject(pen);
    DeleteObject(brush);
}

TEST_F(Recording, SelectFontLogsFaceHeightWeightAndSlant) {
    struct Case {
        const char* Face;
        int Height;
        int Weight;
        BYTE Italic;
        const char* Line;
    };
    const Case cases[] = {
        {"DejaVu Sans Mono", 42, FW_NORMAL, 0, "SELECTFONT \"DejaVu Sans Mono\" 42 400 0"},
        {"Nimbus Roman", -12, FW_BOLD, 1, "SELECTFONT \"Nimbus Roman\" -12 700 1"},
        {"", 0, 0, 0, "SELECTFONT \"\" 0 0 0"},
    };
    for (const Case& c : cases) {
        LOGFONT logFont;
        // The table holds plain ints, while the font fields are set as 16-bit values. The negative
        // height -12 survives the cast and is logged with its sign.
        logFont.lfHeight = static_cast<std::int16_t>(c.Height);
        logFont.lfWeight = static_cast<std::int16_t>(c.Weight);
        logFont.lfItalic = c.Italic;
        std::snprintf(logFont.lfFaceName, sizeof logFont.lfFaceName, "%s", c.Face);
        const HFONT font = CreateFontIndirect(&logFont);
        ClearRecordedCalls(dc_);
        SelectObject(dc_, font);
        EXPECT_EQ(RecordedCalls(dc_), std::vector<std::string>{c.Line});
        // Puts a stock font back so that the created one can be deleted. This selection is logged
        // too, but the next round clears the log before it selects.
        SelectObject(dc_, GetStockFont(SYSTEM_FONT));
        DeleteObject(font);
    }
}

TEST_F(Recording, DrawsAsWellAsLogs) {
    SelectObject(dc_, GetStockBrush(BLACK_BRUSH));
    Rectangle(dc_, 10, 10, 20, 20);
    // The right and bottom edges are exclusive: the rectangle covers 10 to 19, so (15, 15) is
    // black and (20, 20) still shows the white background.
    EXPECT_EQ(GetPixel(dc_, 15, 15), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc_, 20, 20), RGB(255, 255, 255));
    // The two lines are the brush selection and the rectangle; the GetPixel calls in between add
    // none.
    EXPECT_EQ(RecordedCalls(dc_).size(), 2U);
    ClearRecordedCalls(dc_);
    EXPECT_TRUE(RecordedCalls(dc_).empty());
}

TEST(RecordingContext, BadSizesAndOtherContexts) {
    EXPECT_FALSE(CreateRecordingDC(0, 10));
    EXPECT_FALSE(CreateRecordingDC(10, -1));
    const HDC memory = CreateCompatibleDC(HDC());
    // An ordinary memory context accepts the drawing call but has no log, so asking for its lines
    // gives an empty list, as does a null handle.
    TextOut(memory, 0, 0, "x", 1);
    EXPECT_TRUE(RecordedCalls(memory).empty());
    ClearRecordedCalls(memory);  // harmless
    DeleteDC(memory);
    EXPECT_TRUE(RecordedCalls(HDC()).empty());
}

}  // namespace
