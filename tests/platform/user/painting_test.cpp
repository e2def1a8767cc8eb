// Painting: WM_PAINT for the update region when the program or the idle loop asks for it,
// the class background on erase, old pixels kept when the program invalidates without
// erase, synchronous UpdateWindow, and nothing for a parent when a child repaints itself.
#include "user_fixture.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

namespace plat {
namespace {

/// The paint messages a window received, with each paint step's rcPaint.
struct PaintTrace {
    int paints = 0;
    int erases = 0;
    int colourRequests = 0;
    std::vector<RECT> painted;
    bool setUpSeenByFirstPaint = false;
};

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Public: the table's cases act on the fixture.
class PaintModel : public WindowTest {
public:
    void SetUp() override {
        WindowTest::SetUp();
        testing_support::Answering() = [this](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message != WM_PAINT || hwnd != window_) {
                return std::nullopt;
            }
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            if (trace_.paints == 0) {
                trace_.setUpSeenByFirstPaint = setUpDone_;
            }
            ++trace_.paints;
            trace_.painted.push_back(ps.rcPaint);
            if (invalidateWhilePainting_) {
                const RECT again = *std::exchange(invalidateWhilePainting_, std::nullopt);
                InvalidateRect(hwnd, &again, FALSE);
            }
            EndPaint(hwnd, &ps);
            return 0;
        };
    }

    /// A shown window with two push buttons; its set-up runs after CreateWindow returns.
    void Make() {
        window_ = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 240, 160);
        first_ = MakeChild("Button", WS_TABSTOP, 10, 10, 80, 24, window_, 1, "One");
        second_ = MakeChild("Button", WS_TABSTOP, 10, 50, 80, 24, window_, 2, "Two");
        setUpDone_ = true;
    }

    /// Paints the window once, then forgets what it heard.
    void Settle() {
        UpdateWindow(window_);
        QApplication::processEvents();
        Forget();
    }

    void Forget() {
        trace_ = PaintTrace{};
        testing_support::Log().clear();
    }

    PaintTrace Trace() const {
        PaintTrace trace = trace_;
        trace.erases = static_cast<int>(Messages(WM_ERASEBKGND, window_).size());
        trace.colourRequests = static_cast<int>(Messages(WM_CTLCOLOR, window_).size());
        return trace;
    }

    RECT Client() const {
        RECT client;
        GetClientRect(window_, &client);
        return client;
    }

    HWND window_;
    HWND first_;
    HWND second_;
    bool setUpDone_ = false;
    std::optional<RECT> invalidateWhilePainting_;
    PaintTrace trace_;
};

TEST_F(PaintModel, WmPaintComesForTheUpdateRegionOnlyWhenAskedFor) {
    struct Case {
        const char* name;
        std::function<void(PaintModel&)> act;
        int paints;
        int erases;
        std::function<RECT(PaintModel&)> rcPaint;  // of the single paint, when one is expected
    };
    const Case cases[] = {
        {"creation, then UpdateWindow: one full paint after the set-up", [](PaintModel&) {}, 1, 1,
         [](PaintModel& test) { return test.Client(); }},
        {"two rectangles, then UpdateWindow: one paint of their union",
         [](PaintModel& test) {
             const RECT a{10, 20, 30, 40};
             const RECT b{100, 5, 120, 25};
             InvalidateRect(test.window_, &a, FALSE);
             InvalidateRect(test.window_, &b, TRUE);
         },
         1, 1,
         [](PaintModel&) {
             return RECT{10, 5, 120, 40};
         }},
        {"invalidated without erase: no WM_ERASEBKGND",
         [](PaintModel& test) {
             const RECT a{0, 0, 50, 50};
             InvalidateRect(test.window_, &a, FALSE);
         },
         1, 0,
         [](PaintModel&) {
             return RECT{0, 0, 50, 50};
         }},
        {"hidden and shown again: one full paint",
         [](PaintModel& test) {
             ShowWindow(test.window_, SW_HIDE);
             ShowWindow(test.window_, SW_SHOW);
         },
         1, 1, [](PaintModel& test) { return test.Client(); }},
        {"invalidated, then validated: no paint",
         [](PaintModel& test) {
             InvalidateRect(test.window_, nullptr, TRUE);
             ValidateRect(test.window_, nullptr);
         },
         0, 0, nullptr},
        {"a child's focus change: nothing for the parent",
         [](PaintModel& test) {
             SetFocus(test.first_);
             QApplication::processEvents();
             SetFocus(test.second_);
             QApplication::processEvents();
             QTest::keyClick(Widget(test.second_), Qt::Key_Tab);
         },
         0, 0, nullptr},
        {"a child's new text and the mouse over it: nothing for the parent",
         [](PaintModel& test) {
             SetWindowText(test.first_, "Changed");
             QTest::mouseMove(Widget(test.second_));
             QApplication::processEvents();
             QTest::mouseMove(Widget(test.first_));
         },
         0, 0, nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        setUpDone_ = false;
        Make();
        if (std::string(test.name).rfind("creation", 0) != 0) {
            Settle();
        } else {
            EXPECT_EQ(trace_.paints, 0) << "nothing is painted inside CreateWindow";
        }
        test.act(*this);
        UpdateWindow(window_);
        const PaintTrace afterUpdate = Trace();
        QApplication::processEvents();
        const PaintTrace trace = Trace();
        EXPECT_EQ(afterUpdate.paints, test.paints) << "UpdateWindow paints at once";
        EXPECT_EQ(trace.paints, test.paints) << "and nothing is left for the loop";
        EXPECT_EQ(trace.erases, test.erases);
        EXPECT_EQ(trace.colourRequests, 0);
        if (test.rcPaint && trace.paints == 1) {
            const RECT expected = test.rcPaint(*this);
            const RECT got = trace.painted.front();
            EXPECT_TRUE(SameRect(got, expected)) << got.left << "," << got.top << "-" << got.right << "," << got.bottom;
        }
        if (test.paints > 0 && std::string(test.name).rfind("creation", 0) == 0) {
            EXPECT_TRUE(trace.setUpSeenByFirstPaint);
        }
        DestroyWindow(window_);
        Forget();
    }
}

TEST_F(PaintModel, TheLoopPaintsWhatTheProgramLeftInvalid) {
    Make();
    QApplication::processEvents();
    EXPECT_EQ(Trace().paints, 1) << "the idle loop paints a new window once";
    EXPECT_TRUE(trace_.setUpSeenByFirstPaint);
    Forget();
    const RECT a{5, 5, 25, 25};
    InvalidateRect(window_, &a, TRUE);
    InvalidateRect(window_, &a, TRUE);
    EXPECT_EQ(Trace().paints, 0) << "invalidating paints nothing by itself";
    QApplication::processEvents();
    const PaintTrace trace = Trace();
    EXPECT_EQ(trace.paints, 1);
    EXPECT_EQ(trace.erases, 1);
}

TEST_F(PaintModel, WhatIsInvalidatedDuringAPaintIsPaintedNext) {
    Make();
    Settle();
    invalidateWhilePainting_ = RECT{30, 30, 40, 40};
    InvalidateRect(window_, nullptr, FALSE);
    UpdateWindow(window_);
    EXPECT_EQ(Trace().paints, 1);
    QApplication::processEvents();
    const PaintTrace trace = Trace();
    ASSERT_EQ(trace.paints, 2) << "the paint's own invalidation is not lost";
    EXPECT_TRUE(SameRect(trace.painted[1], RECT{30, 30, 40, 40}));
}

TEST_F(PaintModel, AResizeRepaintsAllWithTheRedrawStylesElseOnlyTheNewStrips) {
    constexpr const char* PlainClass = "RecordingWindowWithoutRedrawStyles";
    WNDCLASS plain;
    plain.style = 0;
    plain.lpfnWndProc = &testing_support::RecordingProc;
    plain.hInstance = GetProgramInstance();
    plain.hbrBackground = HBRUSH(static_cast<std::uint16_t>(COLOR_WINDOW + 1));
    plain.lpszClassName = PlainClass;
    RegisterClass(&plain);
    const struct {
        const char* className;
        RECT painted;  // for a client grown from 200 x 100 to 240 x 100
    } cases[] = {
        {testing_support::TestClass, RECT{0, 0, 240, 100}},
        {PlainClass, RECT{200, 0, 240, 100}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.className);
        window_ = CreateWindow(test.className, "Resized", WS_POPUP | WS_VISIBLE, 20, 20, 200, 100, HWND(), HMENU(),
                               GetProgramInstance(), nullptr);
        ASSERT_TRUE(window_);
        Settle();
        SetWindowPos(window_, HWND(), 0, 0, 240, 100, SWP_NOMOVE | SWP_NOZORDER);
        QApplication::processEvents();
        const PaintTrace trace = Trace();
        ASSERT_EQ(trace.paints, 1);
        EXPECT_EQ(trace.erases, 1);
        const RECT got = trace.painted.front();
        EXPECT_TRUE(SameRect(got, test.painted)) << got.left << "," << got.top << "-" << got.right << "," << got.bottom;
        DestroyWindow(window_);
        Forget();
    }
    UnregisterClass(PlainClass, GetProgramInstance());
}

}  // namespace
}  // namespace plat
