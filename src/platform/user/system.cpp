// Timers, cursors, icons, system colours and metrics, and starting programs.
#include "platform/user/system.h"

#include "platform/qt_gdi.h"
#include "platform/resources.h"
#include "platform/user.h"
#include "platform/user/hosts.h"
#include "platform/user/message_queue.h"
#include "platform/user/window_table.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace plat::detail {
namespace {

constexpr WORD IdArrow = 32512;
constexpr WORD IdIBeam = 32513;
constexpr WORD IdWait = 32514;
constexpr WORD IdApplication = 32512;

const HCURSOR ArrowCursor(1);
const HCURSOR IBeamCursor(2);
const HCURSOR WaitCursor(3);

struct SystemState {
    // Keyed by window handle and timer id, with handle 0 for timers that have no window. The
    // QPointer becomes null if the pump deletes its timer first.
    std::map<std::pair<std::uint16_t, UINT>, QPointer<QTimer>> Timers;
    // Starts at 1 because SetTimer returns 0 for failure.
    UINT NextThreadTimer = 1;
    HCURSOR Cursor = ArrowCursor;
    // True while one cursor of ours lies on Qt's override stack; SetCursor keeps it at one at
    // most.
    bool OverrideSet = false;
    std::map<std::string, HICON> Icons;  // by lower-case name; icons live for the whole run
};

SystemState& TheSystem() {
    static SystemState state;
    return state;
}

// Milliseconds since the first call, which starts the clock and so returns about 0.
DWORD TickCount() {
    static QElapsedTimer clock;
    if (!clock.isValid()) {
        clock.start();
    }
    return static_cast<DWORD>(clock.elapsed());
}

// Leaves the pointer itself as it is; callers overwrite or erase the entry afterwards.
void StopTimer(QPointer<QTimer>& timer) {
    if (timer != nullptr) {
        timer->stop();
        timer->deleteLater();  // it may be the one whose timeout is running
    }
}

// Draws a small window shape in the 32 by 32 size that GetSystemMetrics reports for icons. The
// outline covers x 2 to 29 and y 4 to 27; the title bar fills x 3 to 28 and y 5 to 9, just inside
// it.
QImage ApplicationIconImage() {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawRect(2, 4, 27, 23);
    painter.fillRect(3, 5, 26, 5, QColor(0, 0, 128));
    return image;
}

}  // namespace

QCursor QtCursorOf(HCURSOR cursor) {
    if (cursor == WaitCursor) {
        return QCursor(Qt::WaitCursor);
    }
    if (cursor == IBeamCursor) {
        return QCursor(Qt::IBeamCursor);
    }
    return QCursor(Qt::ArrowCursor);
}

void DropTimers(HWND hwnd) {
    auto& timers = TheSystem().Timers;
    for (auto it = timers.begin(); it != timers.end();) {
        if (it->first.first == hwnd.Value) {
            StopTimer(it->second);
            // erase returns the following entry, so the walk can go on after a removal.
            it = timers.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace plat::detail

namespace plat {

// Starts a repeating timer and returns its id, or 0 for a handle that names no window. Setting the
// same window and id again replaces the earlier timer.
UINT SetTimer(HWND hwnd, UINT id, UINT elapseMs, TIMERPROC proc) {
    if (hwnd && detail::FindWindow(hwnd) == nullptr) {
        return 0;
    }
    detail::SystemState& state = detail::TheSystem();
    if (!hwnd) {
        // Without a window the caller's id is ignored and the counter supplies one: 1, then 2, and
        // so on. The caller must keep the returned id to stop the timer.
        id = state.NextThreadTimer++;
    }
    // A new key gets an empty slot here, which StopTimer ignores.
    auto& slot = state.Timers[{hwnd.Value, id}];
    detail::StopTimer(slot);
    auto* timer = new QTimer(detail::PumpObject());  // owned by the pump, stopped by KillTimer
    timer->setInterval(static_cast<int>(elapseMs));
    // The handle is captured rather than the record, which may be gone at a later tick. The scope
    // makes DisposeWidget defer deletions while program code runs, so a procedure can destroy its
    // own window from the timer.
    QObject::connect(timer, &QTimer::timeout, timer, [hwnd, id, proc] {
        detail::DispatchScope scope;
        if (hwnd && detail::FindWindow(hwnd) == nullptr) {
            return;
        }
        MSG msg;
        msg.hwnd = hwnd;
        msg.message = WM_TIMER;
        msg.wParam = id;
        msg.time = detail::TickCount();
        // Either way the call is made straight from the timeout, without posting to the queue. A
        // callback replaces WM_TIMER for the window procedure.
        if (proc != nullptr) {
            proc(hwnd, WM_TIMER, id, msg.time);
        } else {
            DispatchMessage(&msg);
        }
    });
    timer->start();
    slot = timer;
    return id;
}

BOOL KillTimer(HWND hwnd, UINT id) {
    auto& timers = detail::TheSystem().Timers;
    const auto found = timers.find({hwnd.Value, id});
    if (found == timers.end()) {
        return FALSE;
    }
    // Deletion is deferred, so a timer's own callback may kill it; a second call for the same id
    // returns FALSE.
    detail::StopTimer(found->second);
    timers.erase(found);
    return TRUE;
}

HCURSOR LoadCursor(HINSTANCE /*instance*/, const char* name) {
    // Standard cursors are named by small integers passed as pointers, so such a name must not be
    // read as a string.
    if (name == nullptr || !IS_INTRESOURCE(name)) {
        return HCURSOR();  // the program has no cursor resources
    }
    switch (static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name))) {
    case detail::IdArrow: return detail::ArrowCursor;
    case detail::IdIBeam: return detail::IBeamCursor;
    case detail::IdWait: return detail::WaitCursor;
    default: return HCURSOR();
    }
}

// Pushes one override cursor at most and changes it in place. Wait, I-beam, arrow in turn becomes
// set, change, restore, so a single restore is enough to return to the normal cursor. The previous
// handle is returned so that the caller can put it back.
HCURSOR SetCursor(HCURSOR cursor) {
    detail::SystemState& state = detail::TheSystem();
    const HCURSOR previous = state.Cursor;
    state.Cursor = cursor;
    // The arrow is what windows show anyway; other shapes stay until the next SetCursor.
    if (!cursor || cursor == detail::ArrowCursor) {
        if (state.OverrideSet) {
            QGuiApplication::restoreOverrideCursor();
            state.OverrideSet = false;
        }
    } else if (state.OverrideSet) {
        QGuiApplication::changeOverrideCursor(detail::QtCursorOf(cursor));
    } else {
        QGuiApplication::setOverrideCursor(detail::QtCursorOf(cursor));
        state.OverrideSet = true;
    }
    return previous;
}

HCURSOR GetCursor() { return detail::TheSystem().Cursor; }

// Loads an icon once per name, ignoring ASCII case, and hands out the same handle from then on.
HICON LoadIcon(HINSTANCE /*instance*/, const char* name) {
    if (name == nullptr) {
        return HICON();
    }
    std::string key;
    if (IS_INTRESOURCE(name)) {
        if (static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name)) != detail::IdApplication) {
            return HICON();
        }
        // The built-in icon shares the map with named icons, so it needs a text key of its own.
        key = "#application";
    } else {
        key = detail::LowerAscii(name);
    }
    auto& icons = detail::TheSystem().Icons;
    if (const auto found = icons.find(key); found != icons.end()) {
        return found->second;
    }
    QImage image;
    if (IS_INTRESOURCE(name)) {
        image = detail::ApplicationIconImage();
    } else if (const std::optional<std::string> bytes = detail::ResourceBytes("icons", name); bytes) {
        image = QImage::fromData(reinterpret_cast<const uchar*>(bytes->data()), static_cast<int>(bytes->size()));
    }
    // A missing or undecodable image is not remembered, so the next call tries again.
    if (image.isNull()) {
        return HICON();
    }
    const HICON icon = detail::IconFromImage(image);
    if (icon) {
        icons.emplace(key, icon);
    }
    return icon;
}

DWORD GetSysColor(int index) { return detail::SystemColorOf(index); }

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
        const QScreen* screen = QGuiApplication::primaryScreen();
        // Without a screen the size is taken as 640 by 480, so that layout code still gets usable
        // numbers.
        const QRect area = screen != nullptr ? screen->geometry() : QRect(0, 0, 640, 480);
        return index == SM_CXSCREEN ? area.width() : area.height();
    }
    case SM_CYCAPTION: return detail::CaptionHeight;
    case SM_CYMENU: return detail::MenuBarHeight();
    case SM_CXBORDER:
    case SM_CYBORDER: return detail::ThinBorder;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return detail::DialogFrame;
    case SM_CXFRAME:
    case SM_CYFRAME: return detail::ThickFrame;
    case SM_CXICON:
    case SM_CYICON: return 32;
    default: return 0;
    }
}

// Starts a program detached and returns without waiting for it to end. By the Windows convention a
// result above 31 means success, hence 33; each failure here gives 2.
UINT WinExec(const char* commandLine, int /*show*/) {
    constexpr UINT Started = 33;
    constexpr UINT NotFound = 2;
    if (commandLine == nullptr) {
        return NotFound;
    }
    // Arguments are split on blanks and handed over as a list: no shell ever sees them.
    QStringList words =
        QString::fromUtf8(commandLine).split(QRegularExpression(QStringLiteral("[ \\t]+")), Qt::SkipEmptyParts);
    if (words.isEmpty()) {
        return NotFound;
    }
    QString program = words.takeFirst();
    // The bare word Control, in any case, opens printer settings: the desktop tool if installed,
    // else a local page through xdg-open. With arguments it is looked up like any other program.
    if (program.compare(QStringLiteral("Control"), Qt::CaseInsensitive) == 0 && words.isEmpty()) {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("system-config-printer"));
        if (!tool.isEmpty()) {
            return QProcess::startDetached(tool, {}) ? Started : NotFound;
        }
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (opener.isEmpty()) {
            return NotFound;
        }
        return QProcess::startDetached(opener, {QStringLiteral("http://localhost:631/")}) ? Started : NotFound;
    }
    QString path;
    // A name with a slash is taken as a path, relative to the current directory if need be, and
    // must be an executable file. Other names are searched for in the executable path.
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo file(program);
        path = file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
    } else {
        path = QStandardPaths::findExecutable(program);
    }
    if (path.isEmpty()) {
        return NotFound;
    }
    return QProcess::startDetached(path, words) ? Started : NotFound;
}

}  // namespace plat
