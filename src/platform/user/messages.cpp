// Sending, posting and dispatching messages, and the default window procedure.
#include "platform/user.h"

#include "platform/gdi.h"
#include "platform/qt_gdi.h"
#include "platform/text_codec.h"
#include "platform/user/hosts.h"
#include "platform/user/message_queue.h"
#include "platform/user/window_table.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <QWindow>

#include <deque>
#include <memory>

namespace plat::detail {
namespace {

// Carries messages between windows, either at once through SendMessage or by way of a single
// queue. Each PostMessage stores the message and posts this event to the Pump object, so Qt's loop
// wakes and Pump dispatches one message per event. While GetMessage or PeekMessage lets Qt run, a
// hold stops Pump, and the messages stay for the program's own loop to take. Quitting is a flag
// beside the queue, reported once no matching message is waiting. DefWindowProc supplies the
// standard replies, working on the window record.
const QEvent::Type WakeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

struct Queue {
    std::deque<MSG> Messages;
    // Kept apart from Messages, so a quit doesn't overtake messages already posted.
    bool QuitPosted = false;
    int QuitCode = 0;
    // A count, not a flag, because holds can overlap. Pump dispatches only at 0.
    int Holds = 0;
    // Turns null by itself when the application deletes the object, so PumpObject can tell that it
    // needs a new one.
    QPointer<QObject> Pump;
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

class Pump : public QObject {
public:
    using QObject::QObject;

protected:
    bool event(QEvent* e) override {
        if (e->type() != WakeEvent) {
            return QObject::event(e);
        }
        Queue& queue = TheQueue();
        // A wake-up may find nothing to do, because the program's loop already took its message or
        // a hold is on. It is used up all the same, which is why NestedLoopScope posts new ones.
        if (queue.Holds == 0 && !queue.Messages.empty()) {
            // Copied and removed before dispatch, since the handler may post more messages or run
            // a nested loop that takes from this same queue.
            const MSG msg = queue.Messages.front();
            queue.Messages.pop_front();
            DispatchScope scope;
            DispatchMessage(&msg);
        }
        return true;
    }
};

void Wake() {
    // Qt owns posted events.
    QCoreApplication::postEvent(PumpObject(), std::make_unique<QEvent>(WakeEvent).release());
}

// A null window matches every message, and 0 for both limits means no filter. Otherwise both
// limits are inclusive.
bool Matches(const MSG& msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (hwnd && msg.hwnd != hwnd) {
        return false;
    }
    if (filterMin == 0 && filterMax == 0) {
        return true;
    }
    return msg.message >= filterMin && msg.message <= filterMax;
}

// Takes the oldest match and leaves earlier messages that don't match in their place. Returning
// straight after the erase matters, as the iterator is no longer valid.
bool TakeQueued(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, bool remove) {
    auto& messages = TheQueue().Messages;
    for (auto it = messages.begin(); it != messages.end(); ++it) {
        if (Matches(*it, hwnd, filterMin, filterMax)) {
            *msg = *it;
            if (remove) {
                messages.erase(it);
            }
            return true;
        }
    }
    return false;
}

LRESULT SystemCommand(HWND hwnd, WPARAM command) {
    WindowRecord* window = FindWindow(hwnd);
    FrameWidget* frame = window != nullptr ? FrameOf(*window) : nullptr;
    // The low four bits of a system command are not part of the command and are masked off, so
    // 0xF012 is handled as 0xF010.
    switch (command & 0xFFF0) {
    // Sent to the window rather than destroying it here, so its own procedure can still refuse to
    // close.
    case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_SHOWMAXIMIZED); break;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
    case SC_MOVE:
        if (frame != nullptr && frame->windowHandle() != nullptr) {
            // Hands the drag to the window manager and returns without waiting for it to finish.
            frame->windowHandle()->startSystemMove();
        }
        break;
    case SC_SIZE:
        if (frame != nullptr && frame->windowHandle() != nullptr && (window->Style & WS_THICKFRAME) != 0) {
            frame->windowHandle()->startSystemResize(Qt::RightEdge | Qt::BottomEdge);
        }
        break;
    default: break;
    }
    return 0;
}

}  // namespace

QueueHold::QueueHold() { ++TheQueue().Holds; }
QueueHold::~QueueHold() { --TheQueue().Holds; }

// Saves the hold count and sets it to 0 for the inner loop. Scopes must end in the reverse order
// of their creation, or the wrong count is put back.
NestedLoopScope::NestedLoopScope() : savedHolds_(TheQueue().Holds) {
    Queue& queue = TheQueue();
    queue.Holds = 0;
    // The wake-ups of these messages may have been used up during the hold. With three messages
    // waiting, three new events are posted, one for each dispatch.
    for (std::size_t i = 0; i < queue.Messages.size(); ++i) {
        Wake();  // messages that waited for a held loop get dispatched by this one
    }
}

NestedLoopScope::~NestedLoopScope() { TheQueue().Holds = savedHolds_; }

// Created on first use and again after the application object has been replaced. It needs an
// application to exist, which becomes its owner.
QObject* PumpObject() {
    Queue& queue = TheQueue();
    if (queue.Pump == nullptr) {
        queue.Pump = new Pump(QCoreApplication::instance());  // owned by the application
    }
    return queue.Pump;
}

}  // namespace plat::detail

namespace plat {

using detail::FindWindow;
using detail::WindowRecord;

// Calls the procedure directly, past the queue, and returns its result. A missing window or
// procedure gives 0, which can't be told from a procedure that returned 0.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr || window->Proc == nullptr) {
        return 0;
    }
    return window->Proc(hwnd, message, wParam, lParam);
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A null window is accepted, and such a message goes into the queue like the others.
    if (hwnd && FindWindow(hwnd) == nullptr) {
        return FALSE;
    }
    MSG msg;
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    detail::TheQueue().Messages.push_back(msg);
    detail::Wake();
    return TRUE;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (msg == nullptr) {
        return FALSE;
    }
    bool processed = false;
    {
        // With the hold on, Qt's events are handled here but posted messages stay queued, so the
        // filter below can choose among them.
        detail::QueueHold hold;
        if (QAbstractEventDispatcher* dispatcher = QThread::currentThread()->eventDispatcher(); dispatcher != nullptr) {
            processed = dispatcher->processEvents(QEventLoop::AllEvents);
        }
    }
    const bool remove = (removeFlags & PM_REMOVE) != 0;
    if (detail::TakeQueued(msg, hwnd, filterMin, filterMax, remove)) {
        return TRUE;
    }
    detail::Queue& queue = detail::TheQueue();
    // Quit is reported only when the caller asks for no particular window, and only after the
    // queue had no match.
    if (queue.QuitPosted && !hwnd) {
        *msg = MSG{};
        msg->message = WM_QUIT;
        msg->wParam = static_cast<WPARAM>(queue.QuitCode);
        // Looking without PM_REMOVE leaves the quit pending for the next call.
        queue.QuitPosted = !remove;
        return TRUE;
    }
    if (processed) {
        // Qt delivered input or paint events, which are this platform's messages: report
        // one, so a loop that pumps until nothing is left keeps going.
        *msg = MSG{};
        return TRUE;
    }
    return FALSE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (msg == nullptr) {
        return FALSE;
    }
    detail::Queue& queue = detail::TheQueue();
    while (true) {
        if (detail::TakeQueued(msg, hwnd, filterMin, filterMax, true)) {
            // A WM_QUIT posted as an ordinary message ends the loop too.
            return msg->message == WM_QUIT ? FALSE : TRUE;
        }
        // Unlike in PeekMessage, neither the window nor the range filter keeps a quit back.
        if (queue.QuitPosted) {
            queue.QuitPosted = false;
            *msg = MSG{};
            msg->message = WM_QUIT;
            msg->wParam = static_cast<WPARAM>(queue.QuitCode);
            return FALSE;
        }
        {
            detail::QueueHold hold;
            // Sleeps until Qt has something to do. The event from Wake ends the sleep after a
            // post, and the loop then looks at the queue again.
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        // Qt doesn't run deleteLater requests in a bare processEvents loop like this one, so they
        // are sent here. They wait while a DispatchScope is open, as a handler further up the
        // stack may still be using the objects.
        if (!detail::DispatchScope::Active()) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

BOOL TranslateMessage(const MSG* /*msg*/) {
    return FALSE;  // Qt's key events already carry their characters
}

LRESULT DispatchMessage(const MSG* msg) {
    // Messages can outlive their window in the queue, and those are dropped here.
    if (msg == nullptr || FindWindow(msg->hwnd) == nullptr) {
        return 0;
    }
    // A timer with a callback carries it in lParam, and the window procedure is then not called.
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        const auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, static_cast<UINT>(msg->wParam), msg->time);
        return 0;
    }
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int exitCode) {
    detail::Queue& queue = detail::TheQueue();
    // A second call before the quit is taken replaces the exit code instead of adding another
    // quit.
    queue.QuitPosted = true;
    queue.QuitCode = exitCode;
    // Without this, a GetMessage asleep in Qt's loop wouldn't notice the flag until some other
    // event came.
    detail::Wake();
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc != nullptr ? proc(hwnd, message, wParam, lParam) : 0;
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr) {
        return 0;
    }
    switch (message) {
    // The record must not be touched after DestroyWindow, so this returns at once.
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND: return detail::SystemCommand(hwnd, wParam);
    case WM_SETTEXT:
        // The text is stored as the program passed it, and only the frame's title is decoded for
        // Qt.
        window->Text = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
        if (detail::FrameWidget* frame = detail::FrameOf(*window); frame != nullptr) {
            frame->setWindowTitle(detail::DecodeText(window->Text));
        }
        return TRUE;
    case WM_GETTEXT: return detail::CopyText(window->Text, reinterpret_cast<char*>(lParam), static_cast<int>(wParam));
    // Counts bytes of the stored text, without a terminating zero, so a multibyte character counts
    // more than once.
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(window->Text.size());
    case WM_PAINT: {
        // An empty paint cycle, so that a window that ignores WM_PAINT still has the request
        // answered.
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        const HBRUSH brush = window->Class->Background;
        if (!brush) {
            // 0 tells the caller that the background was not erased, and 1 below that it was.
            return 0;
        }
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(HDC(static_cast<std::uint16_t>(wParam)), &client, brush);
        return 1;
    }
    case WM_CTLCOLOR: {
        const HDC dc(static_cast<std::uint16_t>(wParam));
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        // A system colour used as a brush is its index plus one, because index 0 would otherwise
        // look like a null brush.
        return HBRUSH(COLOR_WINDOW + 1).Value;
    }
    // Only the handle is kept, so the font must outlive its use by the window.
    case WM_SETFONT: window->Font = HFONT(static_cast<std::uint16_t>(wParam)); return 0;
    case WM_GETFONT: return window->Font.Value;
    default: return 0;
    }
}

}  // namespace plat
