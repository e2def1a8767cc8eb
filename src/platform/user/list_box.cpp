// The "ListBox" class: a QListWidget over the program's 8-bit item texts, sorted on
// insertion with LBS_SORT, notifying its parent only with LBS_NOTIFY.
#include "platform/qt_gdi.h"
#include "platform/text.h"
#include "platform/user.h"
#include "platform/user/controls.h"

#include <QListWidget>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace plat::detail {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    // The length test comes first because a shorter text cannot match; an empty prefix matches
    // every text.
    return text.size() >= prefix.size() && CompareIgnoringAsciiCase(text.substr(0, prefix.size()), prefix) == 0;
}

// Keeps each item twice: items_ holds the program's own bytes, which searches and LB_GETTEXT use,
// and the Qt rows hold the text for display. Index i must mean the same item in both, so every
// insertion, deletion or reset has to change the two together.
class ListBoxWidget : public Hosted<QListWidget> {
public:
    ListBoxWidget(HWND hwnd, DWORD style, QWidget* parent) : Hosted<QListWidget>(parent), hwnd_(hwnd), style_(style) {
        setSelectionMode((style & LBS_MULTIPLESEL) != 0 ? QAbstractItemView::MultiSelection
                                                        : QAbstractItemView::SingleSelection);
        setVerticalScrollBarPolicy((style & WS_VSCROLL) != 0 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFrameShape((style & WS_BORDER) != 0 ? QFrame::Box : QFrame::NoFrame);
        setLineWidth(1);
        setUniformItemSizes(true);
        // Qt emits this signal for the program's changes as well as the user's. The flag set by
        // Quietly tells them apart, so that Select and the methods that edit the items do not
        // report back to the parent.
        connect(this, &QListWidget::itemSelectionChanged, this, [this] {
            if (!programmatic_) {
                Notify(LBN_SELCHANGE);
            }
        });
        connect(this, &QListWidget::itemDoubleClicked, this, [this] { Notify(LBN_DBLCLK); });
    }

    int Count() const { return static_cast<int>(items_.size()); }
    // Does not check the index; callers must test it against Count first, as ListBoxProc does.
    const std::string& Text(int index) const { return items_[static_cast<std::size_t>(index)]; }

    int Add(std::string text) {
        int index = Count();
        if ((style_ & LBS_SORT) != 0) {
            // The binary search relies on items_ being in this order already. upper_bound places a
            // text after its equals: adding "pear" to "apple", "Pear", "plum" gives index 2.
            const auto at = std::upper_bound(
                items_.begin(), items_.end(), text,
                [](const std::string& a, const std::string& b) { return CompareIgnoringAsciiCase(a, b) < 0; });
            index = static_cast<int>(at - items_.begin());
        }
        return Insert(index, std::move(text));
    }

    int Insert(int index, std::string text) {
        // An index outside the list, such as -1, means append. The return value is the place
        // really used.
        if (index < 0 || index > Count()) {
            index = Count();
        }
        const WindowRecord* window = FindWindow(hwnd_);
        // The display text must be made before the next line moves the string away.
        const QString shown = window != nullptr ? DisplayText(*window, text) : QString();
        items_.insert(items_.begin() + index, std::move(text));
        Quietly([&] { insertItem(index, shown); });
        return index;
    }

    int Delete(int index) {
        if (index < 0 || index >= Count()) {
            return static_cast<int>(LB_ERR);
        }
        items_.erase(items_.begin() + index);
        // takeItem hands the row over to the caller, so it must be deleted here. Taking out a
        // selected row changes the selection, which is why this runs quietly.
        Quietly([&] { delete takeItem(index); });
        return Count();
    }

    void Reset() {
        items_.clear();
        Quietly([&] { clear(); });
    }

    // Asks for the selected row and not the current one, because the view can have a current row
    // that is not selected.
    int Selected() const {
        const QList<QListWidgetItem*> selected = selectedItems();
        return selected.isEmpty() ? static_cast<int>(LB_ERR) : row(selected.front());
    }

    int Select(int index) {
        // An index outside the list removes the selection, so -1 serves to deselect; the answer is
        // LB_ERR in that case too.
        if (index < 0 || index >= Count()) {
            Quietly([&] { clearSelection(); });
            return static_cast<int>(LB_ERR);
        }
        Quietly([&] {
            setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
            scrollToItem(item(index));
        });
        return index;
    }

    /// First item after start that begins with the prefix, wrapping round to start.
    int Find(int start, std::string_view prefix) const {
        const int count = Count();
        if (count == 0) {
            return static_cast<int>(LB_ERR);
        }
        if (start < 0 || start >= count) {
            // With -1 the first step lands on item 0, so the whole list is searched from the top.
            start = -1;
        }
        for (int step = 1; step <= count; ++step) {
            // The start item is tried last. With 4 items and a start of 2 the order is 3, 0, 1, 2,
            // so repeating a search from its last hit walks through the matches and finds a lone
            // match again.
            const int index = (start + step) % count;
            if (StartsWithNoCase(items_[static_cast<std::size_t>(index)], prefix)) {
                return index;
            }
        }
        return static_cast<int>(LB_ERR);
    }

    void Refont() {
        const WindowRecord* window = FindWindow(hwnd_);
        for (int i = 0; i < Count() && window != nullptr; ++i) {
            // The display text is made afresh from the stored bytes, not from the text shown
            // before, so nothing is lost through repeated font changes.
            item(i)->setText(DisplayText(*window, items_[static_cast<std::size_t>(i)]));
        }
    }

protected:
    void focusInEvent(QFocusEvent* event) override {
        Hosted<QListWidget>::focusInEvent(event);
        // The view makes its first item current, unselected, when it gets the focus, so the
        // first Down would pass that item by and Home would do nothing. With nothing selected
        // the keys start before the first item: Down and Home select it.
        if (Selected() == static_cast<int>(LB_ERR)) {
            // NoUpdate moves only the current index and leaves the selection as it is.
            Quietly([&] { selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate); });
        }
    }

    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        // From before the first item the view goes to the first for every key; End goes to
        // the last.
        if (action == MoveEnd && !currentIndex().isValid() && Count() > 0) {
            return model()->index(Count() - 1, 0);
        }
        return Hosted<QListWidget>::moveCursor(action, modifiers);
    }

private:
    // Works because the signal handlers run inside step, before the flag is cleared. Calls must
    // not be nested: the end of an inner one would switch notifications on again for the rest of
    // the outer step.
    template <class Step>
    void Quietly(Step step) {
        programmatic_ = true;
        step();
        programmatic_ = false;
    }

    void Notify(WORD code) {
        const WindowRecord* window = FindWindow(hwnd_);
        // Reads the style from the window record at the time of the event, unlike sorting, which
        // uses the style_ saved at construction.
        if (window != nullptr && (window->Style & LBS_NOTIFY) != 0) {
            NotifyParent(hwnd_, code);
        }
    }

    HWND hwnd_;
    DWORD style_;
    std::vector<std::string> items_;
    bool programmatic_ = false;
};

QWidget* MakeListBox(WindowRecord& window, QWidget* parent) {
    auto* list = new ListBoxWidget(window.Handle, window.Style, parent);  // owned by its parent widget
    ApplyFocusPolicy(list, window.Style);
    ApplyControlFont(list, window.Font);
    return list;
}

LRESULT ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* window = FindWindow(hwnd);
    // A window can have a record but no list widget; its messages then get the default handling.
    // Without a record the answer is 0.
    auto* list = window != nullptr ? dynamic_cast<ListBoxWidget*>(window->Client.data()) : nullptr;
    if (list == nullptr) {
        return window != nullptr ? DefWindowProc(hwnd, message, wParam, lParam) : 0;
    }
    // Meaningful only for messages that pass a string; the other cases must not read through it. A
    // null string counts as empty.
    const auto* text = reinterpret_cast<const char*>(lParam);
    const int index = SignedWord(wParam);
    switch (message) {
    case LB_ADDSTRING: return list->Add(text != nullptr ? text : "");
    case LB_INSERTSTRING: return list->Insert(index, text != nullptr ? text : "");
    case LB_DELETESTRING: return list->Delete(index);
    case LB_RESETCONTENT: list->Reset(); return 0;
    case LB_GETCOUNT: return list->Count();
    case LB_SETCURSEL: return list->Select(index);
    case LB_GETCURSEL: return list->Selected();
    case LB_GETSEL: return index >= 0 && index < list->Count() && list->item(index)->isSelected() ? 1 : 0;
    case LB_SETSEL: {
        // The item number is the low word of lParam, read as signed: 0xFFFF becomes -1 and is
        // answered with LB_ERR.
        const int item = static_cast<std::int16_t>(LOWORD(lParam));
        if (item >= 0 && item < list->Count()) {
            list->item(item)->setSelected(wParam != 0);
            return 0;
        }
        return LB_ERR;
    }
    case LB_GETTEXTLEN:
        return index >= 0 && index < list->Count() ? static_cast<LRESULT>(list->Text(index).size()) : LB_ERR;
    case LB_GETTEXT: {
        // The classic contract: the caller's buffer holds LB_GETTEXTLEN + 1 bytes.
        if (index < 0 || index >= list->Count() || lParam == 0) {
            return LB_ERR;
        }
        const std::string& item = list->Text(index);
        auto* buffer = reinterpret_cast<char*>(lParam);
        std::memcpy(buffer, item.data(), item.size());
        // The terminator is written but not counted: "abc" fills 4 bytes and returns 3.
        buffer[item.size()] = '\0';
        return static_cast<LRESULT>(item.size());
    }
    case LB_FINDSTRING: return list->Find(index, text != nullptr ? text : "");
    case LB_SELECTSTRING: {
        const int found = list->Find(index, text != nullptr ? text : "");
        // When nothing matches, Select is not called and the old selection stays.
        return found == LB_ERR ? LB_ERR : list->Select(found);
    }
    case WM_SETFONT:
        // The record gets the new font first, because Refont hands that record to DisplayText.
        window->Font = HFONT(static_cast<std::uint16_t>(wParam));
        ApplyControlFont(list, window->Font);
        list->Refont();
        return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

// MakeListBox and ListBoxProc belong together: the procedure handles list messages only if the
// window's client is the widget type that MakeListBox creates.
WindowClass ListBoxClass() {
    WindowClass windowClass;
    windowClass.Name = "ListBox";
    windowClass.Proc = &ListBoxProc;
    windowClass.MakeControl = &MakeListBox;
    return windowClass;
}

}  // namespace plat::detail
