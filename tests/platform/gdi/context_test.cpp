/*
 * Checks the state a device context carries and who may delete what. Selecting an object returns
 * the one it replaces, and the tests use that both to read the current object and to release their
 * own before deleting it. Saved states count as holders of an object too, and a memory context
 * owns the small bitmap it starts with. A device written for the tests shows when a context closes
 * and destroys what it was given.
 */
#include "platform/gdi.h"

#include "platform/qt_gdi.h"
#include "platform/recording.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace plat;

// Deletes its context at the end of the scope, also when a failed ASSERT leaves the test early. An
// object still selected has to be taken out before the test can delete it.
struct MemoryContext {
    HDC Dc = CreateCompatibleDC(HDC());
    ~MemoryContext() { DeleteDC(Dc); }
};

TEST(DeviceContext, StartsWithTheClassicDefaults) {
    MemoryContext memory;
    const HDC dc = memory.Dc;
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(GetTextAlign(dc), TA_LEFT | TA_TOP);
    const HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    const HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    LOGFONT logFont;
    const HFONT font = CreateFontIndirect(&logFont);
    // The default objects show themselves as the return value of the first selection. The second
    // round puts them back, which also frees the three new objects for deletion.
    EXPECT_EQ(SelectObject(dc, pen), GetStockPen(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, brush), GetStockBrush(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(dc, font), GetStockFont(SYSTEM_FONT));
    // Selecting returns what was there before.
    EXPECT_EQ(SelectObject(dc, GetStockPen(BLACK_PEN)), pen);
    EXPECT_EQ(SelectObject(dc, GetStockBrush(WHITE_BRUSH)), brush);
    EXPECT_EQ(SelectObject(dc, GetStockFont(SYSTEM_FONT)), font);
    for (HGDIOBJ object : {HGDIOBJ(pen), HGDIOBJ(brush), HGDIOBJ(font)}) {
        EXPECT_TRUE(DeleteObject(object));
    }
}

TEST(DeviceContext, SetterReturnsThePreviousValue) {
    MemoryContext memory;
    const HDC dc = memory.Dc;
    EXPECT_EQ(SetTextColor(dc, RGB(255, 0, 0)), RGB(0, 0, 0));
    // Each setter call checks what the one before it stored.
    EXPECT_EQ(SetTextColor(dc, RGB(0, 0, 255)), RGB(255, 0, 0));
    EXPECT_EQ(SetBkColor(dc, RGB(1, 1, 1)), RGB(255, 255, 255));
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    // 0 is free to mean refusal, since TRANSPARENT is 1 and OPAQUE is 2. The next check shows that
    // the refused call left the mode alone.
    EXPECT_EQ(SetBkMode(dc, 7), 0) << "an unknown mode is refused";
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    EXPECT_EQ(SetTextAlign(dc, TA_RIGHT | TA_BASELINE), TA_LEFT | TA_TOP);
    // The Qt side must see the same state as the public getters: the last colour and mode that
    // were accepted.
    EXPECT_EQ(detail::TextColorOf(dc), RGB(0, 0, 255));
    EXPECT_EQ(detail::BkModeOf(dc), TRANSPARENT);
}

TEST(DrawingObjects, BadHandlesAreRefusedAndChangeNothing) {
    MemoryContext memory;
    const HDC dc = memory.Dc;
    EXPECT_FALSE(SelectObject(dc, HPEN(static_cast<std::uint16_t>(0x5555))));
    EXPECT_FALSE(SelectObject(dc, HPEN(GetStockObject(WHITE_BRUSH))));  // a brush is not a pen
    EXPECT_FALSE(SelectObject(HDC(), GetStockPen(WHITE_PEN)));
    // The black pen coming back here proves that the refused selections did not replace it.
    EXPECT_EQ(SelectObject(dc, GetStockPen(WHITE_PEN)), GetStockPen(BLACK_PEN));
    // 9 lies in the gap between NULL_PEN, 8, and OEM_FIXED_FONT, 10, so a plain range check would
    // let it through.
    EXPECT_FALSE(GetStockObject(9));
    EXPECT_FALSE(GetStockObject(-1));
    EXPECT_FALSE(CreateFontIndirect(nullptr));
    EXPECT_FALSE(CreatePen(17, 1, 0));
    EXPECT_FALSE(CreatePatternBrush(HBITMAP()));
}

TEST(DrawingObjects, DeleteObjectRefusesStockAndSelectedObjects) {
    for (const int stock : {WHITE_BRUSH, NULL_BRUSH, BLACK_PEN, NULL_PEN, SYSTEM_FONT, OEM_FIXED_FONT}) {
        EXPECT_FALSE(DeleteObject(GetStockObject(stock))) << stock;
        EXPECT_TRUE(GetStockObject(stock)) << "still there: " << stock;
    }
    MemoryContext memory;
    const HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
    SelectObject(memory.Dc, brush);
    EXPECT_FALSE(DeleteObject(brush)) << "selected";
    // The saved state now refers to the brush as well. Were it deleted after the next selection,
    // RestoreDC would bring back a handle to nothing.
    const int saved = SaveDC(memory.Dc);
    SelectObject(memory.Dc, GetStockBrush(WHITE_BRUSH));
    EXPECT_FALSE(DeleteObject(brush)) << "still selected in a saved state";
    ASSERT_TRUE(RestoreDC(memory.Dc, saved));
    // RestoreDC made the brush current again, so it has to be swapped out once more; with the
    // saved state gone, nothing then holds it.
    SelectObject(memory.Dc, GetStockBrush(WHITE_BRUSH));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(brush)) << "already gone";
    EXPECT_FALSE(DeleteObject(HGDIOBJ()));
}

TEST(DeviceContext, RestoreDcBringsBackObjectsAndColours) {
    MemoryContext memory;
    const HDC dc = memory.Dc;
    const HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    SelectObject(dc, red);
    SetTextColor(dc, RGB(0, 255, 0));
    // The outer state holds the red pen, green text and opaque mode; the second one, saved below,
    // holds the white pen, blue text and transparent mode.
    const int outer = SaveDC(dc);
    SelectObject(dc, GetStockPen(WHITE_PEN));
    SetTextColor(dc, RGB(0, 0, 255));
    SetBkMode(dc, TRANSPARENT);
    SaveDC(dc);
    SetTextColor(dc, RGB(1, 1, 1));
    // -1 means the newest saved state, so this undoes just the last colour change. The call with
    // the outer number then goes back to the first state.
    ASSERT_TRUE(RestoreDC(dc, -1));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 255));
    ASSERT_TRUE(RestoreDC(dc, outer));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 255, 0));
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    // Shows that the pen was restored and takes it out of the context, so that it can be deleted.
    EXPECT_EQ(SelectObject(dc, GetStockPen(BLACK_PEN)), red);
    EXPECT_FALSE(RestoreDC(dc, -1)) << "nothing saved any more";
    EXPECT_FALSE(RestoreDC(dc, 5));
    DeleteObject(red);
}

TEST(MemoryContext, HoldsAOneByOneMonochromeBitmapOfItsOwn) {
    const HDC dc = CreateCompatibleDC(HDC());
    const HBITMAP bitmap = CreateCompatibleBitmap(dc, 40, 30);
    // The resolution of a memory context is the size of its selected bitmap, so it goes from 1 to
    // 40 x 30 once the new bitmap is in.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1);
    const HBITMAP initial = SelectObject(dc, bitmap);
    BITMAP info;
    ASSERT_EQ(GetObject(initial, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 1);
    EXPECT_EQ(info.bmHeight, 1);
    EXPECT_EQ(info.bmBitsPixel, 1);
    EXPECT_FALSE(DeleteObject(initial)) << "belongs to the context";
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 40);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 30);
    EXPECT_FALSE(DeleteObject(bitmap)) << "selected";

    // One bitmap is drawn into by one memory context at a time.
    const HDC other = CreateCompatibleDC(dc);
    EXPECT_FALSE(SelectObject(other, bitmap));
    DeleteDC(other);

    // The order matters: the larger bitmap leaves the context first and outlives it, while the
    // initial one is back inside and dies with it.
    SelectObject(dc, initial);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(GetObject(initial, sizeof info, &info), 0) << "went with its context";
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_FALSE(DeleteDC(dc)) << "already deleted";
}

TEST(DeviceContext, CapsOfMemoryAndRecordingContexts) {
    MemoryContext memory;
    const HDC recording = CreateRecordingDC(320, 200);
    struct Case {
        HDC Dc;
        int Index;
        int Value;
    };
    // The memory context has nothing selected into it, so its single bit a pixel is that of its
    // own monochrome bitmap. The recording context answers with the size it was made with, and the
    // null context with 0.
    const Case cases[] = {
        {memory.Dc, LOGPIXELSX, 96}, {memory.Dc, LOGPIXELSY, 96}, {memory.Dc, TECHNOLOGY, DT_RASDISPLAY},
        {memory.Dc, BITSPIXEL, 1},   {memory.Dc, PLANES, 1},      {recording, HORZRES, 320},
        {recording, VERTRES, 200},   {recording, LOGPIXELSY, 96}, {recording, TECHNOLOGY, DT_RASDISPLAY},
        {HDC(), HORZRES, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetDeviceCaps(c.Dc, c.Index), c.Value) << "dc " << c.Dc.Value << " index " << c.Index;
    }
    DeleteDC(recording);
}

// A device of a test's own, to see what the context does with it.
class ProbeDevice final : public detail::Device {
public:
    // The counter is shared with the test, which can still read it once the device is gone.
    explicit ProbeDevice(std::shared_ptr<int> events) : events_(std::move(events)) {}
    // Destruction adds 100 and each Close adds 1, so one number tells both counts: 101 is one of
    // each, while a second Close would give 102.
    ~ProbeDevice() override { *events_ += 100; }
    // 300 differs from the 96 of the memory and recording contexts, so a test can tell that the
    // answer came from this device.
    int Caps(int index) const override { return index == LOGPIXELSY ? 300 : 0; }
    QPainter* Painter() override { return nullptr; }
    void Close() override { *events_ += 1; }

private:
    std::shared_ptr<int> events_;
};

TEST(DeviceContext, DeleteDcClosesTheDeviceOnceThenDestroysIt) {
    auto events = std::make_shared<int>(0);
    // The context takes over the device; the test keeps only the counter.
    const HDC dc = detail::CreateDeviceContext(std::make_unique<ProbeDevice>(events));
    ASSERT_TRUE(dc);
    EXPECT_NE(detail::DeviceOf(dc), nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 300);
    EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0) << "escapes are unsupported by default";
    // Drawing on a device without a painter is accepted and draws nothing.
    EXPECT_TRUE(Rectangle(dc, 0, 0, 10, 10));
    EXPECT_TRUE(TextOut(dc, 0, 0, "x", 1));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(*events, 101);
    // A deleted context gives null here, not a pointer to the destroyed device.
    EXPECT_EQ(detail::DeviceOf(dc), nullptr);
    EXPECT_FALSE(detail::CreateDeviceContext(nullptr));
}

TEST(DrawingObjects, BridgeReadsBrushesAndFonts) {
    // A brush handle may be a system colour index plus one. The one added keeps index 0 from
    // looking like a null handle.
    EXPECT_EQ(detail::BrushOf(HBRUSH(static_cast<std::uint16_t>(COLOR_WINDOW + 1))).color(), QColor(255, 255, 255));
    EXPECT_EQ(detail::BrushOf(HBRUSH(static_cast<std::uint16_t>(COLOR_BTNFACE + 1))).color(), QColor(192, 192, 192));
    EXPECT_EQ(detail::BrushOf(GetStockBrush(GRAY_BRUSH)).color(), QColor(128, 128, 128));
    EXPECT_TRUE(detail::IsNullBrush(GetStockBrush(NULL_BRUSH)));
    EXPECT_FALSE(detail::IsNullBrush(GetStockBrush(BLACK_BRUSH)));
    EXPECT_EQ(detail::BrushOf(GetStockBrush(NULL_BRUSH)).style(), Qt::NoBrush);
    EXPECT_EQ(detail::SystemColorOf(COLOR_WINDOWTEXT), RGB(0, 0, 0));

    LOGFONT asked;
    asked.lfHeight = 20;
    asked.lfWeight = FW_BOLD;
    asked.lfItalic = 1;
    std::snprintf(asked.lfFaceName, sizeof asked.lfFaceName, "DejaVu Serif");
    const HFONT font = CreateFontIndirect(&asked);
    EXPECT_EQ(detail::LogFontOf(font).lfHeight, 20);
    const QFont qfont = detail::FontOf(font);
    // QFont gives back the family name set on it, not that of the font found for it, so the check
    // does not need the font to be installed.
    EXPECT_EQ(qfont.family(), QStringLiteral("DejaVu Serif"));
    EXPECT_TRUE(qfont.bold());
    EXPECT_TRUE(qfont.italic());
    // The null font handle reads as the system font.
    EXPECT_EQ(detail::LogFontOf(HFONT()).lfCharSet, detail::LogFontOf(GetStockFont(SYSTEM_FONT)).lfCharSet);
    DeleteObject(font);
}

}  // namespace
