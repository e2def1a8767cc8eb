#pragma once
// Inside the window layer: the record of every window class and window, the table that
// maps handles to them, and the guard that tells whether Qt is delivering an event to us.

#include "platform/types.h"

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat::detail {

struct WindowRecord;
struct DialogState;

/// Makes the Qt widget of a standard control; the widget then answers the control's messages.
using ControlFactory = QWidget* (*)(WindowRecord& window, QWidget* parent);

struct WindowClass {
    std::string Name;
    ATOM Atom = 0;
    UINT Style = 0;
    WNDPROC Proc = nullptr;
    HINSTANCE Instance;
    HICON Icon;
    HCURSOR Cursor;
    HBRUSH Background;
    std::optional<std::string> MenuName;
    ControlFactory MakeControl = nullptr;  // null: a window painted by its procedure
};

/// The paint step between BeginPaint and EndPaint: a painter on the window's surface,
/// clipped to the region being painted.
struct PaintStep {
    explicit PaintStep(QImage& surface) : Painter(&surface) {}
    QPainter Painter;
    QRegion Region;
};

/// Deletes a widget now, or from the event loop when Qt is delivering an event; does
/// nothing once the application object is gone.
void DisposeWidget(QWidget* widget);

struct WidgetDisposer {
    void operator()(QWidget* widget) const { DisposeWidget(widget); }
};

struct WindowRecord {
    WindowRecord();
    ~WindowRecord();
    WindowRecord(const WindowRecord&) = delete;
    WindowRecord& operator=(const WindowRecord&) = delete;

    HWND Handle;
    WindowClass* Class = nullptr;
    DWORD Style = 0;
    HWND Parent;  // the parent of a child window, the owner of any other
    WORD Id = 0;
    std::string Text;
    WNDPROC Proc = nullptr;
    LPARAM UserData = 0;
    HMENU Menu;
    HMENU SystemMenu;
    HFONT Font;
    /// The frame of a top-level window (menu bar, client, self-drawn border); for a child
    /// window the same widget as client.
    QPointer<QWidget> Outer;
    QPointer<QWidget> Client;
    std::unique_ptr<QWidget, WidgetDisposer> OwnedFrame;  // top-level windows only
    std::vector<HWND> Children;                           // creation order
    /// A window painted by its procedure keeps its pixels here; Qt's paint events only
    /// copy them to the screen, so the program paints its update region and nothing else.
    QImage Surface;
    std::unique_ptr<PaintStep> Paint;
    QRegion InvalidRegion;  // the update region: everything invalidated since the last paint
    bool EraseRequested = false;
    bool PaintBegun = false;                            // BeginPaint ran during the last WM_PAINT
    std::optional<std::pair<WPARAM, LPARAM>> LastSize;  // the last WM_SIZE sent
    bool Destroying = false;
    std::unique_ptr<DialogState> Dialog;

    bool IsChild() const { return (Style & WS_CHILD) != 0; }
    /// Standard controls paint themselves through Qt; other windows through WM_PAINT.
    bool PaintsItself() const { return Class != nullptr && Class->MakeControl == nullptr; }
};

/// Registers the standard classes on first use.
WindowClass* FindClass(std::string_view name);
WindowClass* AddClass(WindowClass windowClass);
bool RemoveClass(std::string_view name);

WindowRecord* FindWindow(HWND hwnd);
WindowRecord& AddWindow();
void RemoveWindow(HWND hwnd);
/// Every window, in creation order of their handles (for class-wide changes).
std::vector<WindowRecord*> AllWindows();

/// The window a widget hosts, or none.
HWND HandleOfWidget(const QWidget* widget);
void TagWidget(QWidget* widget, HWND hwnd);
/// The window a widget or any of its ancestors hosts, or none.
HWND WindowAt(const QWidget* widget);

/// Counts how deep Qt is inside our event handlers: a widget that is handling an event
/// must not be deleted under its own feet, so destruction waits for the event loop then.
class DispatchScope {
public:
    DispatchScope();
    ~DispatchScope();
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;
    static bool Active();
};

/// Adds the dispatch guard to any widget class.
template <class Base>
class Hosted : public Base {
public:
    using Base::Base;

protected:
    bool event(QEvent* e) override {
        DispatchScope scope;
        return Base::event(e);
    }
};

/// Bounded copy of text into a caller's buffer of maxCount bytes: cuts, never splits a
/// UTF-8 sequence, and terminates. Returns the bytes copied (without the NUL).
int CopyText(std::string_view text, char* buffer, int maxCount);

/// Lower-case ASCII copy, for names that compare without regard to case.
std::string LowerAscii(std::string_view text);

}  // namespace plat::detail
