// Painting: WM_PAINT with a device context on the widget, the class background on erase,
// old pixels kept when the program invalidates without erase, synchronous UpdateWindow.
#include "user_fixture.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

namespace plat {
namespace {

using testing_support::WindowTest;

/// What the user sees: the window's pixels on the (offscreen) screen.
QImage OnScreen(HWND hwnd) {
    const QWidget* client = detail::WidgetOf(hwnd)->findChild<QWidget*>();
    const QPoint origin = client->mapTo(client->window(), QPoint(0, 0));
    const QImage frame = QGuiApplication::primaryScreen()->grabWindow(client->window()->winId()).toImage();
    return frame.copy(QRect(origin, client->size()));
}

class UserPainting : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        red_ = CreateSolidBrush(RGB(255, 0, 0));
        blue_ = CreateSolidBrush(RGB(0, 0, 255));
        testing_support::Answering() = [this](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message != WM_PAINT || hwnd_ == HWND()) {
                return std::nullopt;
            }
            PAINTSTRUCT ps;
            const HDC dc = BeginPaint(hwnd_, &ps);
            erased_.push_back(!Messages(WM_ERASEBKGND, hwnd_).empty());
            testing_support::Log().clear();
            if (dc) {
                const RECT area = wholeClient_ ? RECT{0, 0, 2000, 2000} : RECT{0, 0, 10, 10};
                FillRect(dc, &area, wholeClient_ ? red_ : blue_);
            }
            EndPaint(hwnd_, &ps);
            ++paints_;
            return 0;
        };
        hwnd_ = MakeWindow(WS_OVERLAPPEDWINDOW, 200, 150);
        ShowWindow(hwnd_, SW_SHOW);
        UpdateWindow(hwnd_);
    }

    void TearDown() override {
        WindowTest::TearDown();
        DeleteObject(red_);
        DeleteObject(blue_);
    }

    HWND hwnd_;
    HBRUSH red_;
    HBRUSH blue_;
    bool wholeClient_ = true;
    int paints_ = 0;
    std::vector<bool> erased_;  // per paint: whether WM_ERASEBKGND came before it
};

TEST_F(UserPainting, UpdateWindowPaintsAtOnceWhatWasInvalidated) {
    const int before = paints_;
    InvalidateRect(hwnd_, nullptr, TRUE);
    UpdateWindow(hwnd_);
    EXPECT_EQ(paints_, before + 1) << "no event loop ran in between";
    UpdateWindow(hwnd_);
    EXPECT_EQ(paints_, before + 1) << "nothing invalid, nothing painted";
    EXPECT_EQ(OnScreen(hwnd_).pixelColor(50, 50), QColor(255, 0, 0));
}

TEST_F(UserPainting, InvalidatingWithoutEraseKeepsTheOldPixels) {
    InvalidateRect(hwnd_, nullptr, TRUE);
    UpdateWindow(hwnd_);
    wholeClient_ = false;
    erased_.clear();
    InvalidateRect(hwnd_, nullptr, FALSE);
    UpdateWindow(hwnd_);
    ASSERT_EQ(erased_, (std::vector<bool>{false}));
    const QImage seen = OnScreen(hwnd_);
    EXPECT_EQ(seen.pixelColor(5, 5), QColor(0, 0, 255));
    EXPECT_EQ(seen.pixelColor(50, 50), QColor(255, 0, 0)) << "the red of the last paint stays";
}

TEST_F(UserPainting, EraseFillsTheClassBackgroundBeforeWmPaint) {
    InvalidateRect(hwnd_, nullptr, TRUE);
    UpdateWindow(hwnd_);
    wholeClient_ = false;
    erased_.clear();
    RECT part{0, 0, 100, 100};
    InvalidateRect(hwnd_, &part, TRUE);
    UpdateWindow(hwnd_);
    ASSERT_EQ(erased_, (std::vector<bool>{true}));
    const QImage seen = OnScreen(hwnd_);
    EXPECT_EQ(seen.pixelColor(5, 5), QColor(0, 0, 255));
    EXPECT_EQ(seen.pixelColor(50, 50), QColor(255, 255, 255)) << "COLOR_WINDOW + 1 erased the invalid part";
    EXPECT_EQ(seen.pixelColor(150, 110), QColor(255, 0, 0)) << "outside the invalid part nothing changed";
}

}  // namespace
}  // namespace plat
