// Menus: the program's menu resource, the menu bar and its commands, and the platform's
// own system menu with what the program appends to it.
#include "user_fixture.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

#include <string>

namespace plat {
namespace {

using testing_support::Log;
using testing_support::WindowTest;

// Looks at menus from two sides: through menu handles and their queries, and through the Qt
// actions that show them. The tests that choose an item find its action by text with ActionNamed
// and trigger it, then call Settle so that queued messages reach the window procedure before the
// log is read with Messages. Choices from the menu bar arrive as WM_COMMAND, those from the system
// menu as WM_SYSCOMMAND.
std::string MenuText(HMENU menu, int position) {
    char text[64];
    // The size includes the terminator, so at most 63 bytes of text come back.
    GetMenuString(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
    return text;
}

// The text must match exactly, with its ampersand and any tab and shortcut. The first match is
// returned, or nullptr if there is none.
QAction* ActionNamed(const QList<QAction*>& actions, const QString& text) {
    for (QAction* action : actions) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

// Gives nullptr when no popup is open or when the open one is not a QMenu, so callers check before
// use.
QMenu* OpenSystemMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

// PeekMessage answers false at once on an empty queue, which ends the loop; GetMessage would wait
// there for another message.
void Settle() {
    MSG msg;
    while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
        DispatchMessage(&msg);
    }
}

class UserMenus : public WindowTest {};

TEST_F(UserMenus, TheProgramMenuHasItsPopupsEntriesAndCommandIds) {
    const HMENU menu = LoadMenu(GetProgramInstance(), "ORB_Menu");
    ASSERT_TRUE(menu);
    ASSERT_EQ(GetMenuItemCount(menu), 2);
    EXPECT_EQ(MenuText(menu, 0), "&File");
    EXPECT_EQ(MenuText(menu, 1), "&Text");
    const HMENU file = GetSubMenu(menu, 0);
    const HMENU text = GetSubMenu(menu, 1);
    struct Entry {
        HMENU Popup;
        int Position;
        const char* Text;
        UINT Id;
    };
    // Position 4 of the File popup is left out because it is the separator, checked below. That
    // puts "&Exit" at 5 and makes the count 6.
    const Entry entries[] = {
        {file, 0, "&Open...", 101},       {file, 1, "&Print...", 102}, {file, 2, "Print Pre&view...", 106},
        {file, 3, "Page &Setup...", 103}, {file, 5, "&Exit", 104},     {text, 0, "&Font...", 111}};
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.Text);
        EXPECT_EQ(MenuText(entry.Popup, entry.Position), entry.Text);
        EXPECT_EQ(GetMenuItemID(entry.Popup, entry.Position), entry.Id);
        EXPECT_EQ(GetMenuState(entry.Popup, entry.Id, MF_BYCOMMAND), 0U) << "neither checked nor greyed";
    }
    EXPECT_EQ(GetMenuItemCount(file), 6);
    EXPECT_EQ(GetMenuState(file, 4, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
    EXPECT_EQ(GetMenuItemID(menu, 0), static_cast<UINT>(-1)) << "a popup has no command";
    EXPECT_FALSE(LoadMenu(GetProgramInstance(), "NoSuchMenu"));
    // No window was given this menu, so nothing else would destroy it.
    DestroyMenu(menu);
}

TEST_F(UserMenus, AChoiceFromTheMenuBarSendsItsCommand) {
    const HWND hwnd = MakeWindow(WS_OVERLAPPEDWINDOW, 595, 260, LoadMenu(GetProgramInstance(), "ORB_Menu"));
    ShowWindow(hwnd, SW_SHOW);
    auto* bar = Widget(hwnd)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QAction* file = ActionNamed(bar->actions(), QStringLiteral("&File"));
    ASSERT_NE(file, nullptr);
    // An entry of the bar is an action whose menu() holds the popup's own actions, so finding an
    // item takes two lookups.
    QAction* open = ActionNamed(file->menu()->actions(), QStringLiteral("&Open..."));
    ASSERT_NE(open, nullptr);
    open->trigger();
    // Empties the queue first, so a command that was posted rather than sent is in the log when it
    // is read.
    Settle();
    const auto commands = Messages(WM_COMMAND, hwnd);
    ASSERT_EQ(commands.size(), 1U);
    EXPECT_EQ(commands[0].WParam, 101U);
    // A menu command carries 0 here, where a control's notification carries its window.
    EXPECT_EQ(commands[0].LParam, 0);
}

TEST_F(UserMenus, ItemsAppendedToTheBarsMenusShowThereAndSystemMenuItemsLeaveTheBarAlone) {
    // The handle is kept because the items below are appended through it while the window already
    // shows the menu.
    const HMENU menu = LoadMenu(GetProgramInstance(), "ORB_Menu");
    const HWND hwnd = MakeWindow(WS_OVERLAPPEDWINDOW, 595, 260, menu);
    ShowWindow(hwnd, SW_SHOW);
    const QMenuBar* bar = Widget(hwnd)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);

    AppendMenu(GetSystemMenu(hwnd, FALSE), MF_STRING, 801, "About...");
    // Comparing pointers shows that the bar was not rebuilt either; a new one would have another
    // address.
    EXPECT_EQ(Widget(hwnd)->findChild<QMenuBar*>(), bar) << "the bar does not show the system menu's items";

    // Position 1 is the Text popup, so this item goes inside it, while the next one goes on the
    // bar itself.
    AppendMenu(GetSubMenu(menu, 1), MF_STRING, 112, "&Wrap");
    AppendMenu(menu, MF_STRING, 120, "&Help");
    // Fetched again because a changed menu may come with a new QMenuBar, which would leave the old
    // pointer dangling.
    bar = Widget(hwnd)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(ActionNamed(bar->actions(), QStringLiteral("&Help")), nullptr) << "an item of the bar's own menu";
    const QAction* text = ActionNamed(bar->actions(), QStringLiteral("&Text"));
    ASSERT_NE(text, nullptr);
    QAction* wrap = ActionNamed(text->menu()->actions(), QStringLiteral("&Wrap"));
    ASSERT_NE(wrap, nullptr) << "an item of one of its popups";
    wrap->trigger();
    Settle();
    const auto commands = Messages(WM_COMMAND, hwnd);
    ASSERT_EQ(commands.size(), 1U);
    EXPECT_EQ(commands[0].WParam, 112U);
}

TEST_F(UserMenus, TheSystemMenuHoldsTheWindowCommandsAndWhatTheProgramAppends) {
    const HWND hwnd = MakeWindow(WS_OVERLAPPEDWINDOW, 595, 260, LoadMenu(GetProgramInstance(), "ORB_Menu"));
    const HMENU system = GetSystemMenu(hwnd, FALSE);
    // The 0 marks the separator at position 5, whose id is not compared; SC_CLOSE therefore stands
    // at 6.
    const UINT expected[] = {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0, SC_CLOSE};
    ASSERT_EQ(GetMenuItemCount(system), 7);
    for (int i = 0; i < 7; ++i) {
        if (expected[i] != 0) {
            EXPECT_EQ(GetMenuItemID(system, i), expected[i]);
        }
    }
    EXPECT_EQ(MenuText(system, 6), "&Close\tAlt+F4");
    EXPECT_EQ(GetSystemMenu(hwnd, FALSE), system) << "the same menu every time";

    // The additions follow the seven standard entries, at positions 7 to 9, and are made before
    // the window is first shown.
    AppendMenu(system, MF_SEPARATOR, 0, nullptr);
    AppendMenu(system, MF_STRING, 802, "Run Control Panel");
    AppendMenu(system, MF_STRING, 801, "About...");
    ShowWindow(hwnd, SW_SHOW);

    auto* button = Widget(hwnd)->findChild<QToolButton*>(QStringLiteral("SystemMenuButton"));
    ASSERT_NE(button, nullptr) << "the control-menu button at the left of the menu bar";
    QTest::mouseClick(button, Qt::LeftButton);
    QMenu* menu = OpenSystemMenu();
    ASSERT_NE(menu, nullptr);
    QAction* about = ActionNamed(menu->actions(), QStringLiteral("About..."));
    ASSERT_NE(about, nullptr);
    EXPECT_FALSE(ActionNamed(menu->actions(), QStringLiteral("&Restore"))->isEnabled()) << "not minimised";
    about->trigger();
    // Triggering an action from code does not close the popup, so it is closed here.
    menu->close();
    Settle();
    const auto commands = Messages(WM_SYSCOMMAND, hwnd);
    ASSERT_EQ(commands.size(), 1U);
    EXPECT_EQ(commands[0].WParam, 801U);
    EXPECT_TRUE(IsWindow(hwnd)) << "an unknown system command does nothing by default";
}

TEST_F(UserMenus, AltSpaceOpensTheSystemMenuAndAltF4Closes) {
    const HWND hwnd = MakeWindow(WS_OVERLAPPEDWINDOW, 400, 300);
    ShowWindow(hwnd, SW_SHOW);
    QTest::keyClick(Widget(hwnd), Qt::Key_Space, Qt::AltModifier);
    QMenu* menu = OpenSystemMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(ActionNamed(menu->actions(), QStringLiteral("&Close\tAlt+F4")), nullptr);
    menu->close();

    QTest::keyClick(Widget(hwnd), Qt::Key_F4, Qt::AltModifier);
    // There is no Settle before this, so the command must have reached the procedure by the time
    // the key click returns.
    const auto commands = Messages(WM_SYSCOMMAND, hwnd);
    ASSERT_EQ(commands.size(), 1U);
    EXPECT_EQ(commands[0].WParam, SC_CLOSE);
    EXPECT_FALSE(IsWindow(hwnd)) << "the default closes the window";
}

TEST_F(UserMenus, TheMenuBarTakesItsHeightFromTheClient) {
    const HWND without = MakeWindow(WS_OVERLAPPEDWINDOW, 400, 300);
    const HWND with = MakeWindow(WS_OVERLAPPEDWINDOW, 400, 300, LoadMenu(GetProgramInstance(), "ORB_Menu"));
    RECT a;
    RECT b;
    GetClientRect(without, &a);
    GetClientRect(with, &b);
    // Both windows have the same outer size and a client area starts at 0, so the difference of
    // the two bottoms is the height the bar takes.
    EXPECT_EQ(a.bottom - b.bottom, GetSystemMetrics(SM_CYMENU));
    EXPECT_EQ(Widget(with)->findChild<QMenuBar*>()->height(), GetSystemMetrics(SM_CYMENU));
    EXPECT_EQ(GetMenu(with), GetMenu(with));
    // An empty handle takes the menu off, and the client area grows back to the height of the
    // window without one.
    SetMenu(with, HMENU());
    GetClientRect(with, &b);
    EXPECT_EQ(a.bottom, b.bottom);
}

}  // namespace
}  // namespace plat
