#pragma once
// Control objects: child windows with an id, made with their parent (or later by
// fw::MakeWindow), closed and freed by it, or closed alone with CloseWindow. Their
// notifications reach the parent's responses as WM_COMMAND by control id.

#include "framework/window.h"
#include "platform/types.h"

#include <string>

namespace fw {

/// A child window of any class: a standard class ("Button", "Edit", "ListBox", "Static"),
/// one the program registered, or, with a null class name, the framework's own class (then
/// Paint and the response table work as for any fw::Window). Attr.Style starts as
/// WS_CHILD | WS_VISIBLE and may be changed until the window is made.
class Control : public Window {
public:
    Control(WindowObject* parent, int id, const char* title, int x, int y, int width, int height,
            const char* className = nullptr);

    int Id() const { return Attr.Id; }

protected:
    const char* ClassName() const override;

private:
    std::string classText_;
};

enum class DefaultButton : bool { No, Yes };

/// A "Button" push button: WS_CHILD | WS_VISIBLE | WS_TABSTOP with BS_PUSHBUTTON, or
/// BS_DEFPUSHBUTTON for a default button.
class PushButton : public Control {
public:
    PushButton(WindowObject* parent, int id, const char* title, int x, int y, int width, int height,
               DefaultButton isDefault);
};

enum class EditLines : bool { Single, Multi };

/// An "Edit" control: WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | WS_BORDER | ES_LEFT |
/// ES_AUTOHSCROLL; multi-line adds WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL.
/// textLimit is the size of the buffer the text must fit, NUL included: the set-up step sends
/// EM_LIMITTEXT with textLimit - 1; 0 (or 1, which would leave no room) sets no limit.
class Edit : public Control {
public:
    Edit(WindowObject* parent, int id, const char* text, int x, int y, int width, int height, int textLimit,
         EditLines lines);

    int TextLimit() const { return limit_; }
    void SetupWindow() override;

private:
    int limit_ = 0;
};

}  // namespace fw
