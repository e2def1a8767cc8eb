#include "platform/user/controls.h"

#include "platform/gdi.h"
#include "platform/qt_gdi.h"
#include "platform/text_codec.h"
#include "platform/user.h"
#include "platform/user/dialogs.h"

#include <QWidget>

namespace plat::detail {

std::vector<WindowClass> StandardControlClasses() {
    std::vector<WindowClass> classes;
    classes.push_back(ButtonClass());
    classes.push_back(EditClass());
    classes.push_back(ListBoxClass());
    classes.push_back(StaticClass());
    return classes;
}

void NotifyParent(HWND control, WORD code) {
    const WindowRecord* window = FindWindow(control);
    if (window == nullptr || window->destroying) {
        return;
    }
    const WindowRecord* parent = FindWindow(window->parent);
    if (parent == nullptr || parent->destroying || DialogHasEnded(*parent)) {
        return;
    }
    SendMessage(parent->handle, WM_COMMAND, window->id, MAKELPARAM(control.value, code));
}

QString DisplayText(const WindowRecord& control, std::string_view text) {
    const BYTE charSet = control.font ? LogFontOf(control.font).lfCharSet : ANSI_CHARSET;
    return DecodeText(text, charSet);
}

void ApplyControlFont(QWidget* widget, HFONT font) {
    widget->setFont(FontOf(font ? font : GetStockFont(SYSTEM_FONT)));
}

void ApplyFocusPolicy(QWidget* widget, DWORD style) {
    widget->setFocusPolicy((style & WS_TABSTOP) != 0 ? Qt::StrongFocus : Qt::ClickFocus);
}

}  // namespace plat::detail
