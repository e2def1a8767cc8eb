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
    // The first widget below the window's own serves as its client area. Its offset within the
    // top-level widget places the crop, so whatever surrounds the client is cut away and pixel (0,
    // 0) of the result is client (0, 0), matching the coordinates the tests give to
    // InvalidateRect.
    const QWidget* client = detail::WidgetOf(hwnd)->findChild<QWidget*>();
    const QPoint origin = client->mapTo(client->window(), QPoint(0, 0));
    const QImage frame = QGuiApplication::primaryScreen()->grabWindow(client->window()->winId()).toImage();
    return frame.copy(QRect(origin, client->size()));
}

// Answers WM_PAINT itself so that a pixel's colour tells where it came from: red is a paint of the
// whole client, blue a paint of the small corner square, and white the class background. A test
// switches wholeClient_ between paints and then looks at what each left on the screen.
class UserPainting : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        red_ = CreateSolidBrush(RGB(255, 0, 0));
        blue_ = CreateSolidBrush(RGB(0, 0, 255));
        // Installed after the base SetUp, which resets the answer, and before the window exists.
        // Until MakeWindow has returned, hwnd_ is still null, so a paint arriving that early is
        // passed on to the default.
        testing_support::Answering() = [this](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message != WM_PAINT || hwnd_ == HWND()) {
                return std::nullopt;
            }
            PAINTSTRUCT ps;
            const HDC dc = BeginPaint(hwnd_, &ps);
            // Read after BeginPaint, so an erase sent before that call or from inside it is
            // counted. The log is emptied right afterwards; otherwise the next paint would find
            // this one's WM_ERASEBKGND and look erased too.
            erased_.push_back(!Messages(WM_ERASEBKGND, hwnd_).empty());
            testing_support::Log().clear();
            if (dc) {
                // 2000 by 2000 is just larger than the 200 by 150 window, so the client is covered
                // whatever its exact size.
                const RECT area = wholeClient_ ? RECT{0, 0, 2000, 2000} : RECT{0, 0, 10, 10};
                FillRect(dc, &area, wholeClient_ ? red_ : blue_);
            }
            EndPaint(hwnd_, &ps);
            ++paints_;
            return 0;
        };
        hwnd_ = MakeWindow(WS_OVERLAPPEDWINDOW, 200, 150);
        ShowWindow(hwnd_, SW_SHOW);
        // Leaves every test with a window that has already been painted red, which is why the
        // tests compare against an earlier count or clear erased_ first.
        UpdateWindow(hwnd_);
    }

    // The base class drops the answer and destroys the window first, so no paint can use a brush
    // that is already deleted.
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
    // The first UpdateWindow emptied the update region, so this one has no reason to send
    // WM_PAINT.
    UpdateWindow(hwnd_);
    EXPECT_EQ(paints_, before + 1) << "nothing invalid, nothing painted";
    EXPECT_EQ(OnScreen(hwnd_).pixelColor(50, 50), QColor(255, 0, 0));
}

TEST_F(UserPainting, InvalidatingWithoutEraseKeepsTheOldPixels) {
    InvalidateRect(hwnd_, nullptr, TRUE);
    UpdateWindow(hwnd_);
    // From here a paint touches just the corner from (0, 0) to (10, 10). Red seen at (50, 50)
    // later can therefore only be left over from the paint above.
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
    // The three pixels checked below cover the three outcomes: (5, 5) is erased and then painted,
    // (50, 50) is erased but not painted, and (150, 110) lies outside this rectangle and keeps the
    // earlier red.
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
    // Counted by the fixture's answer while a paint runs, as are Painted and
    // SetUpSeenByFirstPaint. Erases and ColourRequests stay zero in the running record and are
    // filled in from the message log by Trace().
    int Paints = 0;
    int Erases = 0;
    int ColourRequests = 0;
    std::vector<RECT> Painted;
    bool SetUpSeenByFirstPaint = false;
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
            if (message != WM_PAINT || hwnd != Window) {
                return std::nullopt;
            }
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            // Tested before the count goes up, so the flag keeps the state at the first paint and
            // later paints do not overwrite it.
            if (Recorded.Paints == 0) {
                Recorded.SetUpSeenByFirstPaint = SetUpDone;
            }
            ++Recorded.Paints;
            Recorded.Painted.push_back(ps.rcPaint);
            if (InvalidateWhilePainting) {
                // The exchange empties the request before using it, so it fires once. If it stayed
                // set, each paint would invalidate the window again and painting would never come
                // to rest.
                const RECT again = *std::exchange(InvalidateWhilePainting, std::nullopt);
                InvalidateRect(hwnd, &again, FALSE);
            }
            EndPaint(hwnd, &ps);
            return 0;
        };
    }

    /// A shown window with two push buttons; its set-up runs after CreateWindow returns.
    void Make() {
        // Window is visible from creation but its children and SetUpDone follow later. A paint
        // that ran too early would thus record SetUpSeenByFirstPaint as false.
        Window = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 240, 160);
        First = MakeChild("Button", WS_TABSTOP, 10, 10, 80, 24, Window, 1, "One");
        Second = MakeChild("Button", WS_TABSTOP, 10, 50, 80, 24, Window, 2, "Two");
        SetUpDone = true;
    }

    /// Paints the window once, then forgets what it heard.
    void Settle() {
        // UpdateWindow takes care of the window's own paint and processEvents of what is still
        // queued, the buttons' painting included. Forgetting comes last so that none of it is
        // counted against the step under test.
        UpdateWindow(Window);
        QApplication::processEvents();
        Forget();
    }

    void Forget() {
        // The record and the log must be emptied together, because Trace() combines counts from
        // both.
        Recorded = PaintTrace{};
        testing_support::Log().clear();
    }

    PaintTrace Trace() const {
        // Returns a copy, so a trace taken before the event loop runs can be compared with one
        // taken after it.
        PaintTrace trace = Recorded;
        trace.Erases = static_cast<int>(Messages(WM_ERASEBKGND, Window).size());
        trace.ColourRequests = static_cast<int>(Messages(WM_CTLCOLOR, Window).size());
        return trace;
    }

    RECT Client() const {
        RECT client;
        GetClientRect(Window, &client);
        return client;
    }

    HWND Window;
    HWND First;
    HWND Second;
    bool SetUpDone = false;
    std::optional<RECT> InvalidateWhilePainting;
    PaintTrace Recorded;
};

// Each case gets a window of its own, acts on it, and is measured twice: right after UpdateWindow
// and again after the event loop. Equal paint counts show that UpdateWindow did all the work and
// left nothing pending.
TEST_F(PaintModel, WmPaintComesForTheUpdateRegionOnlyWhenAskedFor) {
    struct Case {
        const char* Name;
        std::function<void(PaintModel&)> Act;
        int Paints;
        int Erases;
        std::function<RECT(PaintModel&)> RcPaint;  // of the single paint, when one is expected
    };
    const Case cases[] = {
        {"creation, then UpdateWindow: one full paint after the set-up", [](PaintModel&) {}, 1, 1,
         [](PaintModel& test) { return test.Client(); }},
        {"two rectangles, then UpdateWindow: one paint of their union",
         [](PaintModel& test) {
             // The union takes the smaller left and top and the larger right and bottom: min(10,
             // 100), min(20, 5), max(30, 120) and max(40, 25) give 10, 5, 120, 40. Only the second
             // call asks for erasing, and that is enough for one WM_ERASEBKGND.
             const RECT a{10, 20, 30, 40};
             const RECT b{100, 5, 120, 25};
             InvalidateRect(test.Window, &a, FALSE);
             InvalidateRect(test.Window, &b, TRUE);
         },
         1, 1,
         [](PaintModel&) {
             return RECT{10, 5, 120, 40};
         }},
        {"invalidated without erase: no WM_ERASEBKGND",
         [](PaintModel& test) {
             const RECT a{0, 0, 50, 50};
             InvalidateRect(test.Window, &a, FALSE);
         },
         1, 0,
         [](PaintModel&) {
             return RECT{0, 0, 50, 50};
         }},
        {"hidden and shown again: one full paint",
         [](PaintModel& test) {
             // Nothing is invalidated by hand here; showing the window again must itself make the
             // whole client invalid.
             ShowWindow(test.Window, SW_HIDE);
             ShowWindow(test.Window, SW_SHOW);
         },
         1, 1, [](PaintModel& test) { return test.Client(); }},
        {"invalidated, then validated: no paint",
         [](PaintModel& test) {
             InvalidateRect(test.Window, nullptr, TRUE);
             // Validating must cancel the pending erase along with the paint, as both counts are
             // expected to be zero.
             ValidateRect(test.Window, nullptr);
         },
         0, 0, nullptr},
        {"a child's focus change: nothing for the parent",
         [](PaintModel& test) {
             // Running the loop between the steps lets the buttons repaint separately. Qt may
             // redraw the parent's area beneath a child for that, and this must not turn into a
             // WM_PAINT for the parent.
             SetFocus(test.First);
             QApplication::processEvents();
             SetFocus(test.Second);
             QApplication::processEvents();
             QTest::keyClick(Widget(test.Second), Qt::Key_Tab);
         },
         0, 0, nullptr},
        {"a child's new text and the mouse over it: nothing for the parent",
         [](PaintModel& test) {
             SetWindowText(test.First, "Changed");
             QTest::mouseMove(Widget(test.Second));
             QApplication::processEvents();
             QTest::mouseMove(Widget(test.First));
         },
         0, 0, nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        SetUpDone = false;
        Make();
        // Matches names that begin with "creation". That case must not be settled, since the paint
        // still owed after creation is what it measures; renaming it would change how it runs.
        if (std::string(test.Name).rfind("creation", 0) != 0) {
            Settle();
        } else {
            EXPECT_EQ(Recorded.Paints, 0) << "nothing is painted inside CreateWindow";
        }
        test.Act(*this);
        UpdateWindow(Window);
        const PaintTrace afterUpdate = Trace();
        QApplication::processEvents();
        const PaintTrace trace = Trace();
        EXPECT_EQ(afterUpdate.Paints, test.Paints) << "UpdateWindow paints at once";
        EXPECT_EQ(trace.Paints, test.Paints) << "and nothing is left for the loop";
        EXPECT_EQ(trace.Erases, test.Erases);
        EXPECT_EQ(trace.ColourRequests, 0);
        if (test.RcPaint && trace.Paints == 1) {
            const RECT expected = test.RcPaint(*this);
            const RECT got = trace.Painted.front();
            EXPECT_TRUE(SameRect(got, expected)) << got.left << "," << got.top << "-" << got.right << "," << got.bottom;
        }
        if (test.Paints > 0 && std::string(test.Name).rfind("creation", 0) == 0) {
            EXPECT_TRUE(trace.SetUpSeenByFirstPaint);
        }
        // Destroyed here so that the next case starts without it. The handle stays in the
        // fixture's clean-up list, where a second DestroyWindow merely returns false.
        DestroyWindow(Window);
        Forget();
    }
}

TEST_F(PaintModel, TheLoopPaintsWhatTheProgramLeftInvalid) {
    Make();
    QApplication::processEvents();
    EXPECT_EQ(Trace().Paints, 1) << "the idle loop paints a new window once";
    EXPECT_TRUE(Recorded.SetUpSeenByFirstPaint);
    Forget();
    const RECT a{5, 5, 25, 25};
    InvalidateRect(Window, &a, TRUE);
    // The same rectangle twice must still give one paint with one erase, because invalid areas are
    // merged and not queued.
    InvalidateRect(Window, &a, TRUE);
    EXPECT_EQ(Trace().Paints, 0) << "invalidating paints nothing by itself";
    QApplication::processEvents();
    const PaintTrace trace = Trace();
    EXPECT_EQ(trace.Paints, 1);
    EXPECT_EQ(trace.Erases, 1);
}

TEST_F(PaintModel, WhatIsInvalidatedDuringAPaintIsPaintedNext) {
    Make();
    Settle();
    InvalidateWhilePainting = RECT{30, 30, 40, 40};
    InvalidateRect(Window, nullptr, FALSE);
    UpdateWindow(Window);
    // UpdateWindow sends one paint and does not go round again for the area invalidated during it.
    // That area waits for the event loop and arrives with its own rcPaint, not the whole client.
    EXPECT_EQ(Trace().Paints, 1);
    QApplication::processEvents();
    const PaintTrace trace = Trace();
    ASSERT_EQ(trace.Paints, 2) << "the paint's own invalidation is not lost";
    EXPECT_TRUE(SameRect(trace.Painted[1], RECT{30, 30, 40, 40}));
}

TEST_F(PaintModel, AResizeRepaintsAllWithTheRedrawStylesElseOnlyTheNewStrips) {
    constexpr const char* PlainClass = "RecordingWindowWithoutRedrawStyles";
    WNDCLASS plain;
    // With neither CS_HREDRAW nor CS_VREDRAW a resize invalidates just the newly exposed area.
    // TestClass has both styles and so repaints everything.
    plain.style = 0;
    plain.lpfnWndProc = &testing_support::RecordingProc;
    plain.hInstance = GetProgramInstance();
    plain.hbrBackground = HBRUSH(static_cast<std::uint16_t>(COLOR_WINDOW + 1));
    plain.lpszClassName = PlainClass;
    RegisterClass(&plain);
    const struct {
        const char* ClassName;
        // The height stays at 100, so the only new strip runs from x = 200 to x = 240 over the
        // full height.
        RECT Painted;  // for a client grown from 200 x 100 to 240 x 100
    } cases[] = {
        {testing_support::TestClass, RECT{0, 0, 240, 100}},
        {PlainClass, RECT{200, 0, 240, 100}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.ClassName);
        // A popup without border or caption has a client as large as the window, so the sizes
        // given here are client sizes as well.
        Window = CreateWindow(test.ClassName, "Resized", WS_POPUP | WS_VISIBLE, 20, 20, 200, 100, HWND(), HMENU(),
                              GetProgramInstance(), nullptr);
        ASSERT_TRUE(Window);
        Settle();
        SetWindowPos(Window, HWND(), 0, 0, 240, 100, SWP_NOMOVE | SWP_NOZORDER);
        QApplication::processEvents();
        const PaintTrace trace = Trace();
        ASSERT_EQ(trace.Paints, 1);
        EXPECT_EQ(trace.Erases, 1);
        const RECT got = trace.Painted.front();
        EXPECT_TRUE(SameRect(got, test.Painted)) << got.left << "," << got.top << "-" << got.right << "," << got.bottom;
        DestroyWindow(Window);
        Forget();
    }
    // Comes after the loop because a class can be unregistered only once its windows are gone.
    UnregisterClass(PlainClass, GetProgramInstance());
}

}  // namespace
}  // namespace plat
