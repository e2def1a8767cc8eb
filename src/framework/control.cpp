/*
 * Describes child controls before they have a window: the constructors only fill in Attr and the
 * class name, which are used when the window is made. Derived controls add their style bits to
 * those set by Control, and Edit finishes its work in SetupWindow, once there is a window to send
 * to.
 */
#include "framework/control.h"

#include "platform/user.h"

namespace fw {

Control::Control(WindowObject* parent, int id, const char* title, int x, int y, int width, int height,
                 const char* className)
    : Window(parent, title), classText_(className != nullptr ? className : "") {
    Attr.Style = plat::WS_CHILD | plat::WS_VISIBLE;
    Attr.X = x;
    Attr.Y = y;
    Attr.Width = width;
    Attr.Height = height;
    Attr.Id = id;
}

// Null and empty class names both end up here as empty text and select the default class.
const char* Control::ClassName() const { return classText_.empty() ? DefaultClassName() : classText_.c_str(); }

PushButton::PushButton(WindowObject* parent, int id, const char* title, int x, int y, int width, int height,
                       DefaultButton isDefault)
    : Control(parent, id, title, x, y, width, height, "Button") {
    Attr.Style |= plat::WS_TABSTOP | (isDefault == DefaultButton::Yes ? plat::BS_DEFPUSHBUTTON : plat::BS_PUSHBUTTON);
}

Edit::Edit(WindowObject* parent, int id, const char* text, int x, int y, int width, int height, int textLimit,
           EditLines lines)
    : Control(parent, id, text, x, y, width, height, "Edit"), limit_(textLimit) {
    Attr.Style |= plat::WS_GROUP | plat::WS_TABSTOP | plat::WS_BORDER | plat::ES_LEFT | plat::ES_AUTOHSCROLL;
    if (lines == EditLines::Multi) {
        Attr.Style |= plat::WS_VSCROLL | plat::WS_HSCROLL | plat::ES_MULTILINE | plat::ES_AUTOVSCROLL;
    }
}

void Edit::SetupWindow() {
    Control::SetupWindow();
    // The limit counts the buffer's NUL; 0 would mean "no limit" to the control.
    if (limit_ > 1) {
        // A textLimit of 80 sends 79. A textLimit of 1 would send 0, hence the test for more than
        // 1.
        Send(plat::EM_LIMITTEXT, static_cast<plat::WPARAM>(limit_ - 1));
    }
}

}  // namespace fw
