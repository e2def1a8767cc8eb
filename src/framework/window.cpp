/*
 * Makes a window from Attr and the title and leads its messages to the object's responses. Create
 * registers the framework's class when the window uses it, calls CreateWindow inside a
 * CreationGuard, attaches the handle if that has not happened by then, and runs SetupWindow last.
 * WindowProcedure finds the object for a handle, lets ReceiveMessage handle the message and
 * returns its Result to the system.
 */
#include "framework/window.h"

#include "platform/user.h"

#include <cstring>

namespace fw {

namespace {

bool RegisterDefaultClass(plat::WNDPROC procedure) {
    // The static runs this once; later calls get the first result back, a failure included.
    static const bool registered = [procedure] {
        plat::WNDCLASS windowClass;
        windowClass.style = plat::CS_HREDRAW | plat::CS_VREDRAW;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = plat::GetProgramInstance();
        windowClass.hIcon = plat::LoadIcon(plat::HINSTANCE(), plat::IDI_APPLICATION);
        windowClass.hCursor = plat::LoadCursor(plat::HINSTANCE(), plat::IDC_ARROW);
        // A system colour given as a brush is its index plus one, which keeps index 0 apart from a
        // null brush.
        windowClass.hbrBackground = plat::HBRUSH(static_cast<std::uint16_t>(plat::COLOR_WINDOW + 1));
        windowClass.lpszClassName = Window::DefaultClassName();
        return plat::RegisterClass(&windowClass) != 0;
    }();
    return registered;
}

}  // namespace

const ResponseTable Window::Responses{&WindowObject::Responses,
                                      {
                                          {MessageKey(plat::WM_PAINT), Respond<&Window::PaintResponse>},
                                          {MessageKey(plat::WM_CLOSE), Respond<&Window::CloseResponse>},
                                      }};

Window::Window(WindowObject* parent, const char* title)
    : WindowObject(parent), titleText_(title != nullptr ? title : "") {
    if (parent != nullptr) {
        Attr.Style = plat::WS_CHILD | plat::WS_VISIBLE;
    } else {
        Attr.Style = plat::WS_OVERLAPPEDWINDOW;
        Attr.Width = 400;
        Attr.Height = 300;
    }
}

const char* Window::DefaultClassName() { return "FwWindow"; }

void Window::SetTitle(const char* title) {
    titleText_ = title != nullptr ? title : "";
    if (Handle()) {
        plat::SetWindowText(Handle(), titleText_.c_str());
    }
}

bool Window::Create() {
    if (Handle()) {
        return true;
    }
    const bool isChild = (Attr.Style & plat::WS_CHILD) != 0;
    const plat::HWND parentWindow = Parent() != nullptr ? Parent()->Handle() : plat::HWND();
    // A child needs its parent's window, so the parent must be created first.
    if (isChild && !parentWindow) {
        return false;
    }
    const bool ours = UsesFrameworkClass();
    if (ours && !RegisterDefaultClass(&Window::WindowProcedure)) {
        return false;
    }
    // CreateWindow has one parameter for both: a child's id, cut to 16 bits, or a top-level
    // window's menu.
    const plat::HMENU menuOrId = isChild ? plat::HMENU(static_cast<std::uint16_t>(Attr.Id)) : Attr.Menu;
    plat::HWND hwnd;
    {
        // CreateWindow sends messages before it returns the handle. The guard ends with this
        // block, so it does not cover the windows SetupWindow makes.
        CreationGuard guard(ours ? this : nullptr);
        hwnd = plat::CreateWindow(ClassName(), titleText_.c_str(), Attr.Style, Attr.X, Attr.Y, Attr.Width, Attr.Height,
                                  parentWindow, menuOrId, plat::GetProgramInstance(), this);
    }
    if (!hwnd) {
        return false;
    }
    // A window of a named class keeps its own procedure, so only its handle is attached.
    if (Handle() != hwnd) {
        AttachHandle(hwnd, ours ? Routing::ThroughObject : Routing::HandleOnly);
    }
    childCreationFailed_ = false;
    SetupWindow();
    // The flag is cleared before SetupWindow and read after it; when set, the finished window is
    // destroyed again and Create fails.
    if (childCreationFailed_) {
        childCreationFailed_ = false;
        DestroyWindowOnly();
        return false;
    }
    return true;
}

void Window::Paint(plat::HDC /*dc*/, const plat::PAINTSTRUCT& /*paint*/) {}

void Window::DefaultProcessing(Message& message) {
    message.Result = plat::DefWindowProc(message.Receiver, message.Msg, message.WParam, message.LParam);
}

plat::LRESULT Window::WindowProcedure(plat::HWND hwnd, plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
    // Only Window objects are made of the framework's class.
    auto* window = static_cast<Window*>(ObjectForMessage(hwnd));
    if (window == nullptr) {
        return plat::DefWindowProc(hwnd, message, wParam, lParam);
    }
    return window->ReceiveMessage(message, wParam, lParam).Result;
}

void Window::PaintResponse(Message& /*message*/) {
    plat::PAINTSTRUCT paint;
    // Needed even if Paint draws nothing: until BeginPaint validates the area, WM_PAINT keeps
    // coming.
    const plat::HDC dc = plat::BeginPaint(Handle(), &paint);
    Paint(dc, paint);
    plat::EndPaint(Handle(), &paint);
}

void Window::CloseResponse(Message& /*message*/) { CloseWindow(); }

// Compares the text, so a ClassName that returns an equal string from elsewhere counts too.
bool Window::UsesFrameworkClass() const { return std::strcmp(ClassName(), DefaultClassName()) == 0; }

}  // namespace fw
