// Menus: the menu table, menus loaded from resources, menu bars, and the system menu
// that the platform keeps for each top-level window.
#include "platform/user/menus.h"

#include "platform/resources.h"
#include "platform/text_codec.h"
#include "platform/user.h"
#include "platform/user/hosts.h"
#include "platform/user/menu_resource.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>

#include <map>
#include <string>
#include <vector>

namespace plat::detail {
namespace {

// Keeps menus as plain records in one process-wide table, keyed by 16-bit handles, and builds Qt
// menus and menu bars from those records. A popup is a record of its own that its parent names by
// handle, so filling, searching and destroying all recurse through the table. Appending to a menu,
// or destroying one that a window shows, changes the table first and then builds the affected bars
// anew instead of patching them. A choice travels back as a posted message, WM_COMMAND from a bar
// and WM_SYSCOMMAND from the system menu. Each window record holds the handles of its bar menu and
// its system menu.
struct MenuItem {
    UINT Flags = 0;
    // Stays 0 for a popup entry, which is identified by its handle instead.
    UINT Id = 0;
    // Set only together with MF_POPUP. It is a handle, not a pointer, so a popup destroyed in the
    // meantime is simply no longer found by FindMenu.
    HMENU Popup;
    std::string Text;
};

struct MenuRecord {
    bool IsPopup = false;
    std::vector<MenuItem> Items;
};

struct MenuTable {
    // Map nodes stay where they are while other menus are added, so a MenuRecord pointer survives
    // the creation of another menu and ends only when its own entry is erased.
    std::map<std::uint16_t, MenuRecord> Menus;
    std::uint16_t NextHandle = 1;
};

MenuTable& TheMenus() {
    static MenuTable table;
    return table;
}

// Doubles as the validity test for handles: null and already destroyed handles both give nullptr.
// The pointer must not be used after DestroyMenu on the same menu.
MenuRecord* FindMenu(HMENU menu) {
    auto& menus = TheMenus().Menus;
    const auto found = menus.find(menu.Value);
    return menu && found != menus.end() ? &found->second : nullptr;
}

HMENU NewMenu(bool isPopup) {
    MenuTable& table = TheMenus();
    // The counter is only a candidate. After 65535 it wraps to 0, which is the null handle and
    // must not be given out, and from 1 upwards it may meet menus that still exist, so both cases
    // are stepped over.
    while (table.NextHandle == 0 || table.Menus.count(table.NextHandle) != 0) {
        ++table.NextHandle;
    }
    const HMENU menu(table.NextHandle++);
    // The subscript creates the record, and from here on FindMenu accepts the handle.
    table.Menus[menu.Value].IsPopup = isPopup;
    return menu;
}

// Turns the parsed tree into table records through the same AppendMenu that programs call, so both
// ways of building a menu give the same items.
void AddEntries(HMENU menu, const std::vector<MenuEntry>& entries) {
    for (const MenuEntry& entry : entries) {
        switch (entry.Kind) {
        case MenuEntry::Kind::Item: AppendMenu(menu, MF_STRING | entry.Flags, entry.Id, entry.Text.c_str()); break;
        case MenuEntry::Kind::Separator: AppendMenu(menu, MF_SEPARATOR, 0, nullptr); break;
        case MenuEntry::Kind::Popup: {
            const HMENU popup = CreatePopupMenu();
            // The popup is filled before it is attached. It must already exist when it is
            // appended, because AppendMenu refuses a popup handle it can't find.
            AddEntries(popup, entry.Entries);
            AppendMenu(menu, MF_POPUP | entry.Flags, popup.Value, entry.Text.c_str());
            break;
        }
        }
    }
}

/// The item by command id, searched through the popups too, or by position.
const MenuItem* FindItem(HMENU menu, UINT item, UINT flags) {
    // The result points into the menu's item vector, so it is good only until something is
    // appended to that menu or the menu is destroyed.
    const MenuRecord* record = FindMenu(menu);
    if (record == nullptr) {
        return nullptr;
    }
    // A position counts the entries of this menu alone, separators and popups included, and does
    // not descend.
    if ((flags & MF_BYPOSITION) != 0) {
        return item < record->Items.size() ? &record->Items[item] : nullptr;
    }
    for (const MenuItem& entry : record->Items) {
        // The search is depth first and the first match wins: with a popup holding id 7 followed
        // by a plain item with id 7, the one inside the popup is returned. A popup entry itself
        // can't be found by id.
        if ((entry.Flags & MF_POPUP) != 0) {
            if (const MenuItem* inner = FindItem(entry.Popup, item, flags); inner != nullptr) {
                return inner;
            }
        } else if ((entry.Flags & MF_SEPARATOR) == 0 && entry.Id == item) {
            return &entry;
        }
    }
    return nullptr;
}

// For use after a menu has been destroyed: the windows that showed it have already lost the
// handle, so they can't be picked out by it and every eligible top-level window is rebuilt.
void RefreshMenuBars() {
    for (WindowRecord* window : AllWindows()) {
        if (!window->IsChild() && !window->Destroying && FrameOf(*window) != nullptr) {
            RebuildMenuBar(*window);
        }
    }
}

/// Whether `menu` is `outer` or one of its popups, at any depth.
bool MenuHolds(HMENU outer, HMENU menu) {
    if (outer == menu) {
        return true;
    }
    // A popup that has been destroyed but is still named by its parent ends the search on that
    // branch.
    const MenuRecord* record = FindMenu(outer);
    if (record == nullptr) {
        return false;
    }
    for (const MenuItem& item : record->Items) {
        if ((item.Flags & MF_POPUP) != 0 && MenuHolds(item.Popup, menu)) {
            return true;
        }
    }
    return false;
}

/// Rebuilds the bars that show the menu; a menu no bar shows (a system menu, one being
/// filled before it is set) changes none.
void RefreshMenuBarsShowing(HMENU menu) {
    for (WindowRecord* window : AllWindows()) {
        // Child windows have no bar, and a window being destroyed must not get a new one. The
        // cheap tests come before MenuHolds, which walks the whole menu tree.
        if (!window->IsChild() && !window->Destroying && FrameOf(*window) != nullptr && window->Menu &&
            MenuHolds(window->Menu, menu)) {
            RebuildMenuBar(*window);
        }
    }
}

// A template because QMenuBar and QMenu both offer addMenu, addAction and addSeparator without
// sharing a base that declares them. The first call may fill a bar, while the recursive calls fill
// QMenu popups.
template <class Target>
void Fill(Target* target, HMENU menu, HWND hwnd, UINT message) {
    const MenuRecord* record = FindMenu(menu);
    if (record == nullptr) {
        return;
    }
    for (const MenuItem& item : record->Items) {
        // Each item adds exactly one action to the target, separators too, so action positions
        // equal item positions. ShowSystemMenu relies on this.
        if ((item.Flags & MF_SEPARATOR) != 0) {
            target->addSeparator();
            continue;
        }
        const QString text = DecodeText(item.Text);
        if ((item.Flags & MF_POPUP) != 0) {
            // The new popup belongs to the target, so deleting a bar or menu takes the whole tree
            // of widgets with it.
            QMenu* popup = target->addMenu(text);
            popup->setEnabled((item.Flags & (MF_GRAYED | MF_DISABLED)) == 0);
            Fill(popup, item.Popup, hwnd, message);
            continue;
        }
        QAction* action = target->addAction(text);
        action->setEnabled((item.Flags & (MF_GRAYED | MF_DISABLED)) == 0);
        if ((item.Flags & MF_CHECKED) != 0) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        // The id is copied because the item lives in a vector that a later AppendMenu can move,
        // while the connection lasts as long as the action.
        const UINT id = item.Id;
        // Posted, as a choice is: the handler runs once the menu has closed.
        QObject::connect(action, &QAction::triggered, action,
                         [hwnd, message, id] { PostMessage(hwnd, message, id, 0); });
    }
}

// The separator takes a position of its own, so Close is at position 6, after the five commands at
// 0 to 4.
void AddSystemEntries(HMENU menu) {
    AppendMenu(menu, MF_STRING, SC_RESTORE, "&Restore");
    AppendMenu(menu, MF_STRING, SC_MOVE, "&Move");
    AppendMenu(menu, MF_STRING, SC_SIZE, "&Size");
    AppendMenu(menu, MF_STRING, SC_MINIMIZE, "Mi&nimize");
    AppendMenu(menu, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
}

/// Which system commands make sense for the window as it is now.
bool SystemCommandAvailable(const WindowRecord& window, UINT id) {
    const FrameWidget* frame = FrameOf(window);
    const bool minimized = frame != nullptr && frame->isMinimized();
    const bool maximized = frame != nullptr && frame->isMaximized();
    // Popup-style windows are refused minimize and maximize even when they carry the box styles.
    const bool overlapped = (window.Style & WS_POPUP) == 0;
    switch (id) {
    case SC_RESTORE: return minimized || maximized;
    case SC_MOVE: return !maximized;
    case SC_SIZE: return (window.Style & WS_THICKFRAME) != 0 && !minimized && !maximized;
    case SC_MINIMIZE: return overlapped && (window.Style & WS_MINIMIZEBOX) != 0 && !minimized;
    case SC_MAXIMIZE: return overlapped && (window.Style & WS_MAXIMIZEBOX) != 0 && !maximized;
    // Close, and entries a program added itself, are left as they are.
    default: return true;
    }
}

QPixmap ControlMenuGlyph() {
    QPixmap glyph(16, 16);
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    painter.fillRect(2, 6, 12, 3, QColor(128, 128, 128));
    painter.fillRect(2, 6, 11, 2, Qt::white);
    painter.setPen(Qt::black);
    // With a one-pixel pen, drawRect covers one pixel more than its width and height, so 11 by 2
    // draws an outline 12 wide and 3 high, over columns 2 to 13 and rows 6 to 8.
    painter.drawRect(2, 6, 11, 2);
    return glyph;
}

/// The bar's menus a user can walk to, left to right.
QList<QAction*> WalkableMenus(const QMenuBar& bar) {
    QList<QAction*> menus;
    for (QAction* action : bar.actions()) {
        if (action->menu() != nullptr && action->isVisible() && action->isEnabled()) {
            menus.push_back(action);
        }
    }
    return menus;
}

/// The keyboard walks the menu bar round through the system menu: Left from the first menu
/// and Right from the last open it, and from it Right and Left open the first and the last
/// menu. (Alt+Space belongs to the window manager on most desktops.)
class MenuWalk : public QObject {
public:
    // Being a child of the bar, the filter goes away with it, and Qt then drops it from the menus
    // it was installed on.
    MenuWalk(HWND hwnd, QMenuBar* bar) : QObject(bar), hwnd_(hwnd), bar_(bar) {}

protected:
    // Returning true swallows the key, and returning false leaves it to QMenu, which moves between
    // neighbouring menus itself. Only the turn at either end of the bar is handled here.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* menu = qobject_cast<QMenu*>(watched);
        if (event->type() != QEvent::KeyPress || menu == nullptr) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool left = key->key() == Qt::Key_Left;
        if ((!left && key->key() != Qt::Key_Right) || key->modifiers() != Qt::NoModifier) {
            return false;
        }
        const QList<QAction*> menus = WalkableMenus(*bar_);
        if (menus.isEmpty()) {
            return false;
        }
        // The system menu is recognised by the object name that ShowSystemMenu gives it, so the
        // two strings must match.
        if (menu->objectName() == QLatin1String("SystemMenu")) {
            QAction* next = left ? menus.last() : menus.first();
            menu->close();
            // Opening waits for the next turn of the event loop, when the closing menu has
            // finished with this key. With the bar as context, the call is dropped if the bar is
            // deleted first, and the action goes with the bar too.
            QTimer::singleShot(0, bar_, [bar = bar_, next] { bar->setActiveAction(next); });
            return true;
        }
        // Right on an entry with a submenu opens the submenu, as always.
        if (!left && menu->activeAction() != nullptr && menu->activeAction()->menu() != nullptr) {
            return false;
        }
        // With menus File, Edit and Help, Left counts only in File and Right only in Help. In Edit
        // neither matches, so Qt handles the key.
        if ((left ? menus.first() : menus.last())->menu() != menu) {
            return false;
        }
        menu->close();
        QTimer::singleShot(0, bar_, [hwnd = hwnd_] { ShowSystemMenu(hwnd); });
        return true;
    }

private:
    HWND hwnd_;
    QMenuBar* bar_;
};

}  // namespace

// Always builds a new bar from the table, so it can be called after any change to the menu or to
// the window's handle for it.
void RebuildMenuBar(WindowRecord& window) {
    FrameWidget* frame = FrameOf(window);
    if (frame == nullptr) {
        return;
    }
    // A null handle and one whose menu is gone are treated alike: the window ends up without a
    // bar.
    if (!window.Menu || FindMenu(window.Menu) == nullptr) {
        frame->SetMenuBar(nullptr);
        return;
    }
    auto* bar = new QMenuBar(frame);  // owned by the frame
    // Keeps the bar inside the window on desktops that would otherwise move it to a global menu
    // bar, where the corner button would have no place.
    bar->setNativeMenuBar(false);
    // The lambdas keep the handle, not the record, so a click looks the window up again.
    const HWND hwnd = window.Handle;
    if ((window.Style & WS_SYSMENU) != 0) {
        auto* button = new QToolButton(bar);  // owned by the bar
        button->setObjectName(QStringLiteral("SystemMenuButton"));
        button->setIcon(QIcon(ControlMenuGlyph()));
        button->setAutoRaise(true);
        // A click must not take the keyboard focus from the window's own controls.
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolTip(QStringLiteral("System menu (Alt+Space)"));
        QObject::connect(button, &QToolButton::clicked, button, [hwnd] { ShowSystemMenu(hwnd); });
        bar->setCornerWidget(button, Qt::TopLeftCorner);
    }
    Fill(bar, window.Menu, hwnd, WM_COMMAND);
    // This has to follow Fill, since the popups to watch don't exist before it. Only the bar's
    // direct popups get the filter, so Left in a nested submenu still just closes that submenu.
    if ((window.Style & WS_SYSMENU) != 0) {
        auto* walk = new MenuWalk(hwnd, bar);  // owned by the bar
        for (QAction* action : bar->actions()) {
            if (action->menu() != nullptr) {
                action->menu()->installEventFilter(walk);
            }
        }
    }
    frame->SetMenuBar(bar);
}

void DropMenus(WindowRecord& window) {
    const HMENU menu = window.Menu;
    const HMENU system = window.SystemMenu;
    // The handles are cleared before the menus are destroyed, so DestroyMenu doesn't find this
    // window among those showing the menu and doesn't rebuild bars on its account.
    window.Menu = HMENU();
    window.SystemMenu = HMENU();
    if (FrameWidget* frame = FrameOf(window); frame != nullptr) {
        frame->SetMenuBar(nullptr);
    }
    DestroyMenu(menu);
    DestroyMenu(system);
}

void ShowSystemMenu(HWND hwnd) {
    WindowRecord* window = FindWindow(hwnd);
    FrameWidget* frame = window != nullptr ? FrameOf(*window) : nullptr;
    if (frame == nullptr || (window->Style & WS_SYSMENU) == 0) {
        return;
    }
    // Creates the system menu on first use, so a program's own additions to it appear here as
    // well.
    const HMENU system = GetSystemMenu(hwnd, FALSE);
    auto* menu = new QMenu(frame);  // owned by the frame, deleted when it closes
    menu->setObjectName(QStringLiteral("SystemMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    Fill(menu, system, hwnd, WM_SYSCOMMAND);
    for (QAction* action : menu->actions()) {
        const int position = static_cast<int>(menu->actions().indexOf(action));
        const UINT id = GetMenuItemID(system, position);
        // Popup entries report the largest UINT as id and pass the first test, but
        // SystemCommandAvailable lets unknown ids through. Separators here have id 0 and stay
        // below SC_SIZE.
        if (id >= SC_SIZE && !SystemCommandAvailable(*window, id)) {
            action->setEnabled(false);
        }
    }
    // The starting point is the client's top left corner, or the frame's without a client. The
    // button, when there is one, moves it to the button's lower left corner.
    QPoint at =
        window->Client != nullptr ? window->Client->mapToGlobal(QPoint(0, 0)) : frame->mapToGlobal(QPoint(0, 0));
    if (QMenuBar* bar = frame->MenuBar(); bar != nullptr) {
        if (const QWidget* button = bar->cornerWidget(Qt::TopLeftCorner); button != nullptr) {
            at = button->mapToGlobal(QPoint(0, button->height()));
        }
    }
    if (QMenuBar* bar = frame->MenuBar(); bar != nullptr) {
        for (QObject* child : bar->children()) {
            // Hands the open menu to the bar's walker, so Left and Right lead back to the bar.
            // Without a bar there is none, and the keys keep their usual meaning.
            if (auto* walk = dynamic_cast<MenuWalk*>(child); walk != nullptr) {
                menu->installEventFilter(walk);
            }
        }
    }
    menu->popup(at);
}

}  // namespace plat::detail

namespace plat {

using detail::FindMenu;
using detail::WindowRecord;

// Gives a null handle for a null name, a missing resource or a parse error, and only the last is
// logged. Nothing enters the table until parsing has succeeded, so a failure leaves no half-built
// menu.
HMENU LoadMenu(HINSTANCE /*instance*/, const char* name) {
    if (name == nullptr) {
        return HMENU();
    }
    const std::string key = detail::ResourceKey(name);
    const std::optional<std::string> bytes = detail::ResourceBytes("menus", key);
    if (!bytes) {
        return HMENU();
    }
    const detail::MenuParse parse = detail::ParseMenuResource(*bytes);
    if (!parse.Menu) {
        qWarning("menu %s: %s", key.c_str(), parse.Error.c_str());
        return HMENU();
    }
    const HMENU menu = CreateMenu();
    detail::AddEntries(menu, *parse.Menu);
    return menu;
}

HMENU CreateMenu() { return detail::NewMenu(false); }
HMENU CreatePopupMenu() { return detail::NewMenu(true); }

// Destroys the popups below as well, so a popup attached to a menu must not be used after that
// menu is destroyed.
BOOL DestroyMenu(HMENU menu) {
    detail::MenuRecord* record = FindMenu(menu);
    if (record == nullptr) {
        return FALSE;
    }
    // A copy, because the erase frees the record while its popups still have to be visited.
    // Erasing first also means the handle is already invalid during the recursion.
    const std::vector<detail::MenuItem> items = record->Items;
    detail::TheMenus().Menus.erase(menu.Value);
    for (const detail::MenuItem& item : items) {
        if ((item.Flags & MF_POPUP) != 0) {
            DestroyMenu(item.Popup);
        }
    }
    bool shown = false;
    // Several windows may show the same menu, so all are searched and each loses its handle before
    // any bar is rebuilt.
    for (WindowRecord* window : detail::AllWindows()) {
        if (window->Menu == menu) {
            window->Menu = HMENU();
            shown = true;
        }
        if (window->SystemMenu == menu) {
            window->SystemMenu = HMENU();
        }
    }
    if (shown) {
        detail::RefreshMenuBars();
    }
    return TRUE;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
    WindowRecord* window = detail::FindWindow(hwnd);
    // A null menu is allowed and removes the bar, while a handle that is not null must name an
    // existing menu.
    if (window == nullptr || window->IsChild() || (menu && FindMenu(menu) == nullptr)) {
        return FALSE;
    }
    // The menu shown before is only detached. It stays in the table, and destroying it is up to
    // the caller.
    window->Menu = menu;
    detail::RebuildMenuBar(*window);
    // Comes after the rebuild, because gaining or losing a bar changes the room left for the
    // client area.
    detail::NotifySize(hwnd);
    return TRUE;
}

HMENU GetMenu(HWND hwnd) {
    const WindowRecord* window = detail::FindWindow(hwnd);
    return window != nullptr ? window->Menu : HMENU();
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    WindowRecord* window = detail::FindWindow(hwnd);
    if (window == nullptr || window->IsChild()) {
        return HMENU();
    }
    // Reverting only throws the present menu away and returns null. The next call without revert
    // builds a fresh one with the standard entries.
    if (revert) {
        const HMENU old = window->SystemMenu;
        window->SystemMenu = HMENU();
        DestroyMenu(old);
        return HMENU();
    }
    if (!window->SystemMenu) {
        window->SystemMenu = CreatePopupMenu();
        detail::AddSystemEntries(window->SystemMenu);
    }
    return window->SystemMenu;
}

// The third argument is a command id, or with MF_POPUP the popup's handle value. A bad menu or
// popup handle gives FALSE and adds nothing.
BOOL AppendMenu(HMENU menu, UINT flags, std::uintptr_t idOrPopup, const char* text) {
    detail::MenuRecord* record = FindMenu(menu);
    if (record == nullptr) {
        return FALSE;
    }
    detail::MenuItem item;
    item.Flags = flags;
    if ((flags & MF_POPUP) != 0) {
        item.Popup = HMENU(static_cast<std::uint16_t>(idOrPopup));
        if (FindMenu(item.Popup) == nullptr) {
            return FALSE;
        }
    } else {
        item.Id = static_cast<UINT>(idOrPopup);
    }
    if ((flags & MF_SEPARATOR) == 0) {
        item.Text = text != nullptr ? text : "";
    }
    record->Items.push_back(std::move(item));
    // Runs after the item is stored, since the rebuild reads the table.
    detail::RefreshMenuBarsShowing(menu);
    return TRUE;
}

int GetMenuItemCount(HMENU menu) {
    const detail::MenuRecord* record = FindMenu(menu);
    return record != nullptr ? static_cast<int>(record->Items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    const detail::MenuRecord* record = FindMenu(menu);
    if (record == nullptr || position < 0 || static_cast<std::size_t>(position) >= record->Items.size()) {
        // The largest UINT stands for a bad menu, a bad position and, below, a popup. A separator
        // appended with id 0 gives 0.
        return static_cast<UINT>(-1);
    }
    const detail::MenuItem& item = record->Items[static_cast<std::size_t>(position)];
    return (item.Flags & MF_POPUP) != 0 ? static_cast<UINT>(-1) : item.Id;
}

HMENU GetSubMenu(HMENU menu, int position) {
    const detail::MenuRecord* record = FindMenu(menu);
    if (record == nullptr || position < 0 || static_cast<std::size_t>(position) >= record->Items.size()) {
        return HMENU();
    }
    const detail::MenuItem& item = record->Items[static_cast<std::size_t>(position)];
    return (item.Flags & MF_POPUP) != 0 ? item.Popup : HMENU();
}

int GetMenuString(HMENU menu, UINT item, char* buffer, int maxCount, UINT flags) {
    const detail::MenuItem* entry = detail::FindItem(menu, item, flags);
    if (entry == nullptr) {
        // A caller that ignores the result still finds an empty, terminated string.
        if (buffer != nullptr && maxCount > 0) {
            buffer[0] = '\0';
        }
        return 0;
    }
    return detail::CopyText(entry->Text, buffer, maxCount);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    const detail::MenuItem* entry = detail::FindItem(menu, item, flags);
    if (entry == nullptr) {
        // Differs from 0, which is the state of a plain, enabled, unchecked item.
        return static_cast<UINT>(-1);
    }
    return entry->Flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR);
}

}  // namespace plat
