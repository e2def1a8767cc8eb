#pragma once
// Inside the window layer: the standard control classes ("Button", "Edit", "ListBox",
// "Static") and what they share.

#include "platform/user/window_table.h"

#include <QRect>
#include <QString>

#include <string_view>
#include <vector>

namespace plat::detail {

std::vector<WindowClass> StandardControlClasses();
WindowClass ButtonClass();
WindowClass EditClass();
WindowClass ListBoxClass();
WindowClass StaticClass();

/// Tells the control's parent: WM_COMMAND with the id, the control and the code. A dialog
/// that has ended or a window being destroyed hears nothing more.
void NotifyParent(HWND control, WORD code);

/// Program text shown in a control, decoded in the character set of the control's font.
QString DisplayText(const WindowRecord& control, std::string_view text);

/// Gives the widget the control's font (the system font when none was set).
void ApplyControlFont(QWidget* widget, HFONT font);

/// Focus policy from WS_TABSTOP: tab stops take the focus from the keyboard and the mouse,
/// other controls only from the mouse, so a click still moves the focus first.
void ApplyFocusPolicy(QWidget* widget, DWORD style);

/// Where a focused push button draws its dotted focus mark.
QRect FocusMarkRect(const QSize& button);

/// The 16-bit signed index the program meant (-1 arrives as 0xFFFF or as all bits set).
inline int SignedWord(WPARAM value) { return static_cast<std::int16_t>(static_cast<WORD>(value)); }

}  // namespace plat::detail
