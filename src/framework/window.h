#pragma once
// Window objects: a window of the framework's class (or, for controls, of a named class)
// made from creation attributes, painted through Paint, closed through the close path.

#include "framework/window_object.h"
#include "platform/types.h"

#include <string>

namespace fw {

/// What CreateWindow gets. A top-level window starts as WS_OVERLAPPEDWINDOW at 0, 0 and
/// 400 x 300; a window with a parent as WS_CHILD | WS_VISIBLE at 0, 0 and 0 x 0.
struct CreationAttributes {
    plat::DWORD Style = 0;
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    /// A top-level window's menu (the window destroys it with itself).
    plat::HMENU Menu;
    /// A child window's id (GetDlgCtrlID, WM_COMMAND's wParam).
    int Id = 0;
};

class Window : public WindowObject {
public:
    Window(WindowObject* parent, const char* title);

    /// May be changed until the window is made.
    CreationAttributes Attr;

    const std::string& Title() const { return titleText_; }
    /// Sets the title, on the window too when it exists.
    void SetTitle(const char* title);

    /// Makes the window with Attr: the parent's window as parent, this object as the one its
    /// messages reach, then SetupWindow. False (and no window) on failure.
    bool Create() override;

    /// Called on WM_PAINT between BeginPaint and EndPaint with the paint device context; the
    /// framework's step draws nothing (the class background has been painted already).
    virtual void Paint(plat::HDC dc, const plat::PAINTSTRUCT& paint);

    /// DefWindowProc with the record's message.
    void DefaultProcessing(Message& message) override;

    /// The framework's window class: CS_HREDRAW | CS_VREDRAW, arrow cursor, COLOR_WINDOW + 1
    /// background, the stock application icon. Registered with the first window made.
    static const char* DefaultClassName();

    static const ResponseTable Responses;

protected:
    /// The class the window is made of; the framework's class unless a control says otherwise.
    virtual const char* ClassName() const { return DefaultClassName(); }
    const ResponseTable& GetResponseTable() const override { return Responses; }

private:
    static plat::LRESULT WindowProcedure(plat::HWND hwnd, plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam);
    void PaintResponse(Message& message);
    void CloseResponse(Message& message);
    bool UsesFrameworkClass() const;

    std::string titleText_;
};

}  // namespace fw
