#pragma once
// Drives the program's windows the way a user does, for the GUI tests: clicks, keys, typing
// and menu choices reach the real widgets (through Qt's test functions), and what reached the
// screen can be read back as pixels. No Qt type appears here, so a test of the program sees
// only windows, ids and colours.

#include "platform/types.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gui {

enum class Key {
    Tab,
    BackTab,
    Return,
    Escape,
    Space,
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PageUp,
    PageDown,
    Delete,
    Backspace,
    F4,
    A,
    C,
    F,
    T
};

enum class Modifier { None, Alt, Shift, Control };

/// Lets Qt deliver what is queued: paints, posted messages, focus changes.
void ProcessEvents();

/// A left click in the middle of window (at x, y of its widget when given).
void Click(plat::HWND window);
void Click(plat::HWND window, int x, int y);
void DoubleClick(plat::HWND window, int x, int y);
/// A click on the item id of a dialog; fails the test when there is none.
void ClickItem(plat::HWND dialog, int id);
/// A click on the push button of window that shows title; fails the test when there is none.
void ClickButton(plat::HWND window, std::string_view title);
/// The mouse comes to rest over window.
void MoveMouseOver(plat::HWND window);
/// A click (or a double click) on the row of a list box.
void ClickListRow(plat::HWND list, int row, bool twice = false);

/// A key where a user's would go: to an open popup menu, else where the keyboard focus is,
/// else to window.
void PressKey(plat::HWND window, Key key, Modifier modifier = Modifier::None);
/// The mouse wheel turned by notches (away from the user positive) with the pointer in the
/// middle of window, modifier held, as a wheel's turn reaches the widget under the pointer.
void TurnWheel(plat::HWND window, int notches, Modifier modifier = Modifier::None);
/// Types text, character by character, into window (where the focus is when none given).
void Type(std::string_view text, plat::HWND window = plat::HWND());

/// Clicks into the edit id of a dialog, selects all it holds and types text over it.
void ReplaceText(plat::HWND dialog, int id, std::string_view text);

/// The push button of window that shows title, or none.
plat::HWND ButtonTitled(plat::HWND window, std::string_view title);
/// The text an edit control shows on the screen, as UTF-8 (lines end in "\n").
std::string ShownEditText(plat::HWND edit);
/// The colour window's style draws button text in, its focus mark included.
plat::COLORREF ButtonTextColour(plat::HWND window);

/// The window that has the keyboard focus, or none.
plat::HWND FocusedWindow();
/// The shown top-level window with that caption, as the user finds it on the screen; none
/// when there is no such window.
plat::HWND ShownWindowTitled(std::string_view caption);
/// Closes window's top-level window from its frame, as its close box does.
void CloseFromFrame(plat::HWND window);
/// Makes window's top-level window the active one, as a click on its frame would.
void Activate(plat::HWND window);
/// Whether a popup menu is open (a menu bar's, after Alt and its letter).
bool MenuIsOpen();

/// Chooses the entry of the window's menu bar with that text ("&Open..."); false if none.
bool ChooseMenu(plat::HWND window, std::string_view text);
/// Opens the system menu from its button at the left of the menu bar and chooses the entry
/// with that text; false if none.
bool ChooseSystemMenu(plat::HWND window, std::string_view text);

/// Called as a window is about to paint, before its paint reaches the screen: with the window
/// and whether what paints is a top-level window's frame rather than its client or a child.
using PaintObserver = std::function<void(plat::HWND window, bool frame)>;

/// Watches every paint of the program's windows for one scope; several may watch at once.
class ScopedPaintObserver {
public:
    explicit ScopedPaintObserver(PaintObserver observer);
    ~ScopedPaintObserver();
    ScopedPaintObserver(const ScopedPaintObserver&) = delete;
    ScopedPaintObserver& operator=(const ScopedPaintObserver&) = delete;

private:
    class Filter;
    std::unique_ptr<Filter> filter_;
};

/// Where the first wanted character of line (from 0) of a multi-line edit is drawn, in pixels
/// from the edit's left; -1, and a failed test, when the edit has no such line or character.
int XOfCharacter(plat::HWND edit, int line, char wanted);

/// What the user sees of a window: its pixels on the screen, read without painting anew.
struct Screenshot {
    int Width = 0;
    int Height = 0;
    std::vector<plat::COLORREF> Pixels;  // row by row from the top left

    bool Empty() const { return Pixels.empty(); }
    plat::COLORREF At(int x, int y) const {
        const int index = y * Width + x;
        return Pixels[static_cast<std::size_t>(index)];
    }
};
Screenshot OnScreen(plat::HWND window);
/// The same of a top-level window's client area alone, without its frame and menu bar.
Screenshot ClientOnScreen(plat::HWND window);
/// What window paints when asked to now, its children included; unlike OnScreen this paints
/// anew, so it shows the window's current drawing whatever the screen still holds.
Screenshot Painted(plat::HWND window);
/// Where the top left of window lies inside ancestor, in ancestor's pixels.
plat::POINT OffsetWithin(plat::HWND window, plat::HWND ancestor);
/// Keeps a picture of window in the test folder, for a person to look at; false if not saved.
bool SaveScreenshot(plat::HWND window, const std::string& name);

}  // namespace gui
