/*
 * Owns the class and window records in one process-wide table and gives out plain pointers to
 * them. Handles are the lasting names: code that runs a window procedure must call FindWindow
 * again afterwards, since the record may have been removed. Widgets carry their window's handle as
 * a property, which leads from a Qt object back to its record. The table also counts nested event
 * handlers, and DisposeWidget uses that count to choose between deleting at once and deleting
 * later.
 */
#include "platform/user/window_table.h"

#include "platform/text.h"
#include "platform/text_codec.h"
#include "platform/user/controls.h"
#include "platform/user/dialogs.h"

#include <QCoreApplication>
#include <QVariant>

#include <algorithm>

namespace plat::detail {
namespace {

struct Table {
    std::map<std::string, std::unique_ptr<WindowClass>> Classes;  // by lower-case name
    ATOM NextAtom = 0xC000;
    bool StandardClassesAdded = false;
    std::map<std::uint16_t, std::unique_ptr<WindowRecord>> Windows;
    std::uint16_t NextHandle = 1;
    int DispatchDepth = 0;
};

Table& TheTable() {
    static Table table;
    return table;
}

void EnsureStandardClasses() {
    Table& table = TheTable();
    if (table.StandardClassesAdded) {
        return;
    }
    // Set before the classes are built, so a lookup made meanwhile returns early instead of adding
    // them twice.
    table.StandardClassesAdded = true;
    for (WindowClass& standard : StandardControlClasses()) {
        AddClass(std::move(standard));
    }
    AddClass(DialogClass());
}

constexpr const char* HandleProperty = "orbWindowHandle";

}  // namespace

WindowRecord::WindowRecord() = default;
WindowRecord::~WindowRecord() = default;

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), plat::LowerAscii);
    return lower;
}

WindowClass* FindClass(std::string_view name) {
    EnsureStandardClasses();
    auto& classes = TheTable().Classes;
    const auto found = classes.find(LowerAscii(name));
    return found == classes.end() ? nullptr : found->second.get();
}

// Returns null for an empty name or one already taken, ignoring ASCII case: "Static" and "STATIC"
// collide. The class lives on the heap, so the returned pointer stays valid as the map grows,
// until RemoveClass.
WindowClass* AddClass(WindowClass windowClass) {
    Table& table = TheTable();
    const std::string key = LowerAscii(windowClass.Name);
    if (key.empty() || table.Classes.count(key) != 0) {
        return nullptr;
    }
    windowClass.Atom = table.NextAtom++;
    auto stored = std::make_unique<WindowClass>(std::move(windowClass));
    WindowClass* result = stored.get();
    table.Classes.emplace(key, std::move(stored));
    return result;
}

bool RemoveClass(std::string_view name) {
    Table& table = TheTable();
    const auto found = table.Classes.find(LowerAscii(name));
    // Classes with a control factory are built in and cannot be removed.
    if (found == table.Classes.end() || found->second->MakeControl != nullptr) {
        return false;
    }
    for (const auto& [handle, window] : table.Windows) {
        if (window->Class == found->second.get()) {
            return false;  // a class in use stays
        }
    }
    table.Classes.erase(found);
    return true;
}

WindowRecord* FindWindow(HWND hwnd) {
    if (!hwnd) {
        return nullptr;
    }
    auto& windows = TheTable().Windows;
    const auto found = windows.find(hwnd.Value);
    return found == windows.end() ? nullptr : found->second.get();
}

WindowRecord& AddWindow() {
    Table& table = TheTable();
    // Handles are not reused until the counter wraps, so a stale handle rarely meets a new window.
    while (table.NextHandle == 0 || table.Windows.count(table.NextHandle) != 0) {
        // The 16-bit counter goes from 65535 to 0, which means no window and is skipped like a
        // handle in use.
        ++table.NextHandle;
    }
    auto record = std::make_unique<WindowRecord>();
    record->Handle = HWND(table.NextHandle++);
    WindowRecord& result = *record;
    // Moving the owner into the map does not move the record, so result stays valid.
    table.Windows.emplace(result.Handle.Value, std::move(record));
    return result;
}

// Destroys the record, and with it every pointer FindWindow gave out for this handle.
void RemoveWindow(HWND hwnd) { TheTable().Windows.erase(hwnd.Value); }

// The list is a copy and survives changes to the table, but its pointers last only as long as
// their records.
std::vector<WindowRecord*> AllWindows() {
    std::vector<WindowRecord*> result;
    for (const auto& [handle, window] : TheTable().Windows) {
        result.push_back(window.get());
    }
    return result;
}

HWND HandleOfWidget(const QWidget* widget) {
    if (widget == nullptr) {
        return HWND();
    }
    const QVariant value = widget->property(HandleProperty);
    return value.isValid() ? HWND(static_cast<std::uint16_t>(value.toUInt())) : HWND();
}

HWND WindowAt(const QWidget* widget) {
    // Starts at the widget itself, so the nearest tagged one wins.
    for (; widget != nullptr; widget = widget->parentWidget()) {
        if (const HWND hwnd = HandleOfWidget(widget); hwnd) {
            return hwnd;
        }
    }
    return HWND();
}

void TagWidget(QWidget* widget, HWND hwnd) {
    widget->setProperty(HandleProperty, QVariant::fromValue(static_cast<unsigned>(hwnd.Value)));
}

// Scopes nest, and Active stays true until the outermost one ends.
DispatchScope::DispatchScope() { ++TheTable().DispatchDepth; }
DispatchScope::~DispatchScope() { --TheTable().DispatchDepth; }
bool DispatchScope::Active() { return TheTable().DispatchDepth > 0; }

void DisposeWidget(QWidget* widget) {
    if (widget == nullptr || QCoreApplication::instance() == nullptr) {
        return;
    }
    // Hidden first, so that a widget awaiting deferred deletion is already off the screen.
    widget->hide();
    if (DispatchScope::Active()) {
        widget->deleteLater();
    } else {
        delete widget;
    }
}

int CopyText(std::string_view text, char* buffer, int maxCount) {
    // The buffer is left untouched here, without even a terminator.
    if (buffer == nullptr || maxCount <= 0) {
        return 0;
    }
    const auto size = static_cast<std::size_t>(maxCount);
    // Text that is not UTF-8 is bytes in a code page: any cut is a clean one.
    const std::size_t count = plat::IsValidUtf8(text) ? plat::CopyBoundedAtCharacter(buffer, size, text)
                                                      : plat::CopyBounded(buffer, size, text);
    return static_cast<int>(count);
}

}  // namespace plat::detail
