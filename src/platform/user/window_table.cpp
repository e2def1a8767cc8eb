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
    std::map<std::string, std::unique_ptr<WindowClass>> classes;  // by lower-case name
    ATOM nextAtom = 0xC000;
    bool standardClassesAdded = false;
    std::map<std::uint16_t, std::unique_ptr<WindowRecord>> windows;
    std::uint16_t nextHandle = 1;
    int dispatchDepth = 0;
};

Table& TheTable() {
    static Table table;
    return table;
}

void EnsureStandardClasses() {
    Table& table = TheTable();
    if (table.standardClassesAdded) {
        return;
    }
    table.standardClassesAdded = true;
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
    auto& classes = TheTable().classes;
    const auto found = classes.find(LowerAscii(name));
    return found == classes.end() ? nullptr : found->second.get();
}

WindowClass* AddClass(WindowClass windowClass) {
    Table& table = TheTable();
    const std::string key = LowerAscii(windowClass.name);
    if (key.empty() || table.classes.count(key) != 0) {
        return nullptr;
    }
    windowClass.atom = table.nextAtom++;
    auto stored = std::make_unique<WindowClass>(std::move(windowClass));
    WindowClass* result = stored.get();
    table.classes.emplace(key, std::move(stored));
    return result;
}

bool RemoveClass(std::string_view name) {
    Table& table = TheTable();
    const auto found = table.classes.find(LowerAscii(name));
    if (found == table.classes.end() || found->second->makeControl != nullptr) {
        return false;
    }
    for (const auto& [handle, window] : table.windows) {
        if (window->windowClass == found->second.get()) {
            return false;  // a class in use stays
        }
    }
    table.classes.erase(found);
    return true;
}

WindowRecord* FindWindow(HWND hwnd) {
    if (!hwnd) {
        return nullptr;
    }
    auto& windows = TheTable().windows;
    const auto found = windows.find(hwnd.value);
    return found == windows.end() ? nullptr : found->second.get();
}

WindowRecord& AddWindow() {
    Table& table = TheTable();
    // Handles are not reused until the counter wraps, so a stale handle rarely meets a new window.
    while (table.nextHandle == 0 || table.windows.count(table.nextHandle) != 0) {
        ++table.nextHandle;
    }
    auto record = std::make_unique<WindowRecord>();
    record->handle = HWND(table.nextHandle++);
    WindowRecord& result = *record;
    table.windows.emplace(result.handle.value, std::move(record));
    return result;
}

void RemoveWindow(HWND hwnd) { TheTable().windows.erase(hwnd.value); }

std::vector<WindowRecord*> AllWindows() {
    std::vector<WindowRecord*> result;
    for (const auto& [handle, window] : TheTable().windows) {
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
    for (; widget != nullptr; widget = widget->parentWidget()) {
        if (const HWND hwnd = HandleOfWidget(widget); hwnd) {
            return hwnd;
        }
    }
    return HWND();
}

void TagWidget(QWidget* widget, HWND hwnd) {
    widget->setProperty(HandleProperty, QVariant::fromValue(static_cast<unsigned>(hwnd.value)));
}

DispatchScope::DispatchScope() { ++TheTable().dispatchDepth; }
DispatchScope::~DispatchScope() { --TheTable().dispatchDepth; }
bool DispatchScope::Active() { return TheTable().dispatchDepth > 0; }

void DisposeWidget(QWidget* widget) {
    if (widget == nullptr || QCoreApplication::instance() == nullptr) {
        return;
    }
    widget->hide();
    if (DispatchScope::Active()) {
        widget->deleteLater();
    } else {
        delete widget;
    }
}

int CopyText(std::string_view text, char* buffer, int maxCount) {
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
