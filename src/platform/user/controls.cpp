/*
 * Gathers the four standard control classes into one list and gives their controls shared helpers
 * for telling the parent, decoding text and setting font and focus policy. The helpers keep no
 * state of their own: each call works from its arguments and the window records.
 */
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
    if (window == nullptr || window->Destroying) {
        return;
    }
    const WindowRecord* parent = FindWindow(window->Parent);
    if (parent == nullptr || parent->Destroying || DialogHasEnded(*parent)) {
        return;
    }
    // The control's handle goes in the low word of lParam and the notification code in the high
    // word; wParam carries the id alone.
    SendMessage(parent->Handle, WM_COMMAND, window->Id, MAKELPARAM(control.Value, code));
}

QString DisplayText(const WindowRecord& control, std::string_view text) {
    const BYTE charSet = control.Font ? LogFontOf(control.Font).lfCharSet : ANSI_CHARSET;
    // Line by line, as the printer decodes them: one line in a code page must not turn every
    // UTF-8 line of a file into that code page too.
    QString shown;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        shown += DecodeText(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start),
                            charSet);
        // Tested before a newline is added, so the result has as many separators as the input:
        // "a\nb" is decoded as "a" and "b" with one newline between them.
        if (end == std::string_view::npos) {
            return shown;
        }
        shown += QLatin1Char('\n');
        start = end + 1;
    }
}

void ApplyControlFont(QWidget* widget, HFONT font) { widget->setFont(FontOf(font ? font : GetStockFont(SYSTEM_FONT))); }

void ApplyFocusPolicy(QWidget* widget, DWORD style) {
    widget->setFocusPolicy((style & WS_TABSTOP) != 0 ? Qt::StrongFocus : Qt::ClickFocus);
}

}  // namespace plat::detail
