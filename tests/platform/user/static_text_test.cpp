// Static text: the parent's WM_CTLCOLOR decides background and colours of what is drawn.
#include "user_fixture.h"

#include <QImage>
#include <QPixmap>

namespace plat {
namespace {

using testing_support::WindowTest;

// Draws static controls over a shown parent whose procedure is the recording one, so a test can
// answer WM_CTLCOLOR and then examine the pixels.
class UserStatic : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        parent_ = MakeWindow(WS_OVERLAPPEDWINDOW, 300, 200);
        ShowWindow(parent_, SW_SHOW);
    }

    /// The colours of the static's pixels as drawn over its parent.
    QImage Drawn(HWND control) const {
        // Grabs the parent's client and not the control alone, so that the parent's background
        // appears wherever the control draws nothing.
        QWidget* client = Widget(parent_)->findChild<QWidget*>();
        const QImage all = client->grab().toImage();
        QWidget* widget = Widget(control);
        return all.copy(QRect(widget->pos(), widget->size()));
    }

    // Looks for an exact match, so blended pixels at the edges of letters do not count.
    static bool Contains(const QImage& image, const QColor& colour) {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y) == colour) {
                    return true;
                }
            }
        }
        return false;
    }

    HWND parent_;
};

TEST_F(UserStatic, TheParentIsAskedWithTheContextTheControlAndTheStaticType) {
    const HWND label = MakeChild("Static", SS_CENTER, 10, 10, 120, 30, parent_, 126, "Rel. 1.5");
    // The image is not needed; drawing is what makes the control send WM_CTLCOLOR.
    Drawn(label);
    const auto asked = Messages(WM_CTLCOLOR, parent_);
    ASSERT_FALSE(asked.empty());
    EXPECT_NE(asked.back().WParam, 0U) << "the paint step's device context";
    EXPECT_EQ(LOWORD(asked.back().LParam), label.Value);
    EXPECT_EQ(HIWORD(asked.back().LParam), CTLCOLOR_STATIC);
}

TEST_F(UserStatic, TheAnsweredBrushFillsTheBackgroundAndTheTextTakesTheContextsColour) {
    const HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    testing_support::Answering() = [green](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_CTLCOLOR) {
            // The control must draw with this same device context after the message returns, or
            // the colour and mode set here would be lost.
            SetTextColor(HDC(static_cast<std::uint16_t>(wParam)), RGB(0, 0, 255));
            SetBkMode(HDC(static_cast<std::uint16_t>(wParam)), TRANSPARENT);
            return green.Value;
        }
        return std::nullopt;
    };
    const HWND label = MakeChild("Static", SS_LEFT, 10, 10, 120, 30, parent_, 126, "WWWW");
    const QImage drawn = Drawn(label);
    // Two pixels in from the bottom right corner, away from the left-aligned text, so only the
    // brush can have coloured it.
    EXPECT_EQ(drawn.pixelColor(drawn.width() - 2, drawn.height() - 2), QColor(0, 255, 0));
    EXPECT_TRUE(Contains(drawn, QColor(0, 0, 255))) << "blue text";
    DeleteObject(green);
}

TEST_F(UserStatic, ANullBrushLeavesTheParentShowingThrough) {
    testing_support::Answering() = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_CTLCOLOR) {
            // A null brush paints nothing, which differs from returning nullopt: that would hand
            // the message to the default procedure.
            return GetStockObject(NULL_BRUSH).Value;
        }
        return std::nullopt;
    };
    const HWND frame = MakeChild("Static", SS_CENTER | WS_GROUP, 10, 10, 120, 60, parent_, 128, "");
    const QImage drawn = Drawn(frame);
    // The middle of the 120 by 60 control, which has no text that could cover it.
    EXPECT_EQ(drawn.pixelColor(60, 30), QColor(255, 255, 255)) << "the parent's COLOR_WINDOW background";
}

}  // namespace
}  // namespace plat
