/*
 * Records every message that reaches a test window and lets a test answer it in place of the
 * default. A window of TestClass calls RecordingProc, which logs the message, consults the
 * Answering() function and otherwise falls through to DefWindowProc; a test then queries the log
 * through Messages() and Commands(). Log and answer are shared by the whole process, so WindowTest
 * resets them before each test. A fixture that overrides SetUp must call the base version before
 * it installs an answer or creates a window.
 */
#pragma once
// Shared by the window layer's tests: a window class whose procedure records every
// message (and lets a test answer some), and clean-up of the windows a test made.

#include "platform/gdi.h"
#include "platform/qt_gdi.h"
#include "platform/qt_user.h"
#include "platform/testing.h"
#include "platform/user.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace plat::testing_support {

struct Received {
    HWND Hwnd;
    UINT Message = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
};

/// What the recording procedure does before the default: answer (a value) or pass on.
using Answer = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

inline std::vector<Received>& Log() {
    static std::vector<Received> log;
    return log;
}

inline Answer& Answering() {
    static Answer answer;
    return answer;
}

inline LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Logged before the answer runs, so an answer that searches the log already finds the current
    // message there.
    Log().push_back({hwnd, message, wParam, lParam});
    if (Answering()) {
        // An empty optional means "not handled". A value of 0 is a real answer and keeps the
        // default from running.
        if (const std::optional<LRESULT> answer = Answering()(hwnd, message, wParam, lParam); answer) {
            return *answer;
        }
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// A dialog procedure reports whether it handled the message and does not call DefWindowProc. TRUE
// for WM_INITDIALOG lets the dialog set the initial focus itself.
inline BOOL RecordingDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Log().push_back({hwnd, message, wParam, lParam});
    if (Answering()) {
        if (const std::optional<LRESULT> answer = Answering()(hwnd, message, wParam, lParam); answer) {
            return static_cast<BOOL>(*answer);
        }
    }
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

inline constexpr const char* TestClass = "RecordingWindow";

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log().clear();
        Answering() = nullptr;
        WNDCLASS wc;
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = &RecordingProc;
        wc.hInstance = GetProgramInstance();
        wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
        wc.hbrBackground = HBRUSH(static_cast<std::uint16_t>(COLOR_WINDOW + 1));
        wc.lpszClassName = TestClass;
        RegisterClass(&wc);  // already there when several tests share one process
    }

    void TearDown() override {
        SetModalObserver(nullptr);
        SetMessageBoxResponder(nullptr);
        // The answer often captures locals of the test or the fixture, so it must be gone before
        // the windows below are destroyed and send their last messages.
        Answering() = nullptr;
        for (const HWND hwnd : made_) {
            DestroyWindow(hwnd);
        }
        // Widgets released with deleteLater are deleted only when this event is delivered. No loop
        // runs between tests, so it is delivered here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    HWND MakeWindow(DWORD style = WS_OVERLAPPEDWINDOW, int width = 320, int height = 240, HMENU menu = HMENU()) {
        const HWND hwnd =
            CreateWindow(TestClass, "Test", style, 30, 40, width, height, HWND(), menu, GetProgramInstance(), nullptr);
        made_.push_back(hwnd);
        return hwnd;
    }

    HWND MakeChild(const char* className, DWORD style, int x, int y, int width, int height, HWND parent, int id,
                   const char* text = "") {
        // For a child window the menu parameter carries the control's id. Children are not kept
        // for clean-up because they are destroyed with their parent.
        return CreateWindow(className, text, style | WS_CHILD | WS_VISIBLE, x, y, width, height, parent,
                            HMENU(static_cast<std::uint16_t>(id)), GetProgramInstance(), nullptr);
    }

    /// Keeps a window for clean-up that the test made another way (a dialog).
    void Keep(HWND hwnd) { made_.push_back(hwnd); }

    static std::vector<Received> Messages(UINT message, HWND hwnd = HWND()) {
        std::vector<Received> found;
        for (const Received& received : Log()) {
            // A null hwnd matches messages to any window.
            if (received.Message == message && (!hwnd || received.Hwnd == hwnd)) {
                found.push_back(received);
            }
        }
        return found;
    }

    /// WM_COMMAND notifications as (id, code) pairs in arrival order.
    static std::vector<std::pair<int, int>> Commands(HWND to = HWND()) {
        std::vector<std::pair<int, int>> commands;
        for (const Received& received : Messages(WM_COMMAND, to)) {
            // The id is all of wParam and the notification code is the high word of lParam.
            commands.emplace_back(static_cast<int>(received.WParam), HIWORD(received.LParam));
        }
        return commands;
    }

    static QWidget* Widget(HWND hwnd) { return detail::WidgetOf(hwnd); }

private:
    std::vector<HWND> made_;
};

}  // namespace plat::testing_support
