// The "Edit" class: a single-line edit (QLineEdit) or a multi-line one with scroll bars
// and tab stops (QPlainTextEdit). Text goes in and out as 8-bit program text.
#include "platform/gdi.h"
#include "platform/qt_gdi.h"
#include "platform/text_codec.h"
#include "platform/user.h"
#include "platform/user/controls.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <vector>

namespace plat::detail {
namespace {

constexpr int DefaultLimit = 30000;

/// The edit's caret and selection as the classic messages see them.
struct Selection {
    // Start equal to End means a bare caret. In a multi-line edit these are document positions,
    // where a line break counts as one character, not as the two bytes of CR LF.
    int Start = 0;
    int End = 0;
};

// QLineEdit has already applied an edit when this class judges it, so a refusal is a rollback:
// accepted_ holds the text to go back to and before_ the caret and selection from ahead of the
// current event. Focus changes are passed on as messages, which EditProc turns into parent
// notifications.
class SingleLineEdit : public Hosted<QLineEdit> {
public:
    SingleLineEdit(HWND hwnd, DWORD style, QWidget* parent) : Hosted<QLineEdit>(parent), hwnd_(hwnd) {
        autoScroll_ = (style & ES_AUTOHSCROLL) != 0;
        setMaxLength(DefaultLimit);
        // textEdited fires for user edits only, unlike textChanged. The setText calls in
        // SetProgramText and in the rollback therefore neither re-enter TakeEdit nor notify the
        // parent.
        connect(this, &QLineEdit::textEdited, this, [this] { TakeEdit(); });
    }

    // Both copies must change together: with a stale accepted_, the next refused edit would bring
    // back the text from before this call. No width check is made here, so the program may set
    // text wider than the field.
    void SetProgramText(const QString& text) {
        setText(text);
        accepted_ = text;
    }

protected:
    bool event(QEvent* e) override {
        // Any event may edit (keys, input methods, a paste by mouse): a refused edit puts
        // back the caret and selection of just before it.
        if (!refusing_) {
            // Skipped during a rollback, because an event delivered while TakeEdit restores the
            // text would overwrite the very values it is about to use.
            before_ = Caret{cursorPosition(), selectionStart(), static_cast<int>(selectedText().size())};
        }
        return Hosted<QLineEdit>::event(e);
    }
    void focusInEvent(QFocusEvent* event) override {
        // The base class goes first, so the widget has finished its own focus handling before the
        // parent is notified.
        QLineEdit::focusInEvent(event);
        SendMessage(hwnd_, WM_SETFOCUS, 0, 0);
    }
    void focusOutEvent(QFocusEvent* event) override {
        QLineEdit::focusOutEvent(event);
        SendMessage(hwnd_, WM_KILLFOCUS, 0, 0);
    }

private:
    struct Caret {
        int Position = 0;
        // QLineEdit reports -1 as the selection start when nothing is selected.
        int SelectionStart = -1;
        int SelectionLength = 0;
    };

    // Measures the whole text in the current font against the style's contents rectangle, so the
    // frame and the text margins are already taken off.
    bool Fits(const QString& text) const {
        QStyleOptionFrame option;
        initStyleOption(&option);
        const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this) - textMargins();
        constexpr int InnerMargin = 2;  // QLineEdit keeps this much free on each side
        // With contents 100 pixels wide, text of up to 95 pixels fits: 100 - 2 * 2 - 1.
        return fontMetrics().horizontalAdvance(text) <= contents.width() - 2 * InnerMargin - 1;
    }

    // Runs after each user edit and either restores the accepted text or adopts the new one. The
    // parent hears EN_CHANGE only for an adopted edit.
    void TakeEdit() {
        // Without ES_AUTOHSCROLL the edit takes no more text than its width shows.
        if (!autoScroll_ && !Fits(text())) {
            refusing_ = true;
            setText(accepted_);
            const int length = static_cast<int>(accepted_.size());
            const int start = before_.SelectionStart;
            const int selected = before_.SelectionLength;
            if (selected > 0 && start >= 0 && start + selected <= length) {
                // setSelection leaves the caret at its second argument's end.
                if (before_.Position == start) {
                    // A caret at the front of the selection needs a negative length. For a
                    // selection of 3 from position 2 with the caret at 2, setSelection(5, -3)
                    // selects 2 to 5 and leaves the caret at 2.
                    setSelection(start + selected, -selected);
                } else {
                    setSelection(start, selected);
                }
            } else {
                setCursorPosition(std::clamp(before_.Position, 0, length));
            }
            refusing_ = false;
            return;
        }
        // Stored before the parent is told, so that whatever its handler does to this edit starts
        // from the accepted text, and nothing here touches the object afterwards.
        accepted_ = text();
        NotifyParent(hwnd_, EN_CHANGE);
    }

    HWND hwnd_;
    bool autoScroll_ = true;
    QString accepted_;
    Caret before_;
    bool refusing_ = false;
};

// Differs from the single-line edit in three ways: program changes are told apart by a flag, the
// text limit is enforced at key presses, and tab stops are kept in dialog units so that they can
// be recomputed for another font.
class MultiLineEdit : public Hosted<QPlainTextEdit> {
public:
    MultiLineEdit(HWND hwnd, DWORD style, QWidget* parent) : Hosted<QPlainTextEdit>(parent), hwnd_(hwnd) {
        setVerticalScrollBarPolicy((style & WS_VSCROLL) != 0 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy((style & WS_HSCROLL) != 0 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        // Lines wrap at the widget's width only when the style has neither ES_AUTOHSCROLL nor
        // WS_HSCROLL; either one means long lines run on.
        const bool wraps = (style & (ES_AUTOHSCROLL | WS_HSCROLL)) == 0;
        setLineWrapMode(wraps ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        setFrameShape((style & WS_BORDER) != 0 ? QFrame::Box : QFrame::NoFrame);
        setLineWidth(1);
        setTabChangesFocus(false);
        connect(this, &QPlainTextEdit::textChanged, this, [this] {
            // QPlainTextEdit's textChanged also fires for setPlainText, so the flag is what keeps
            // program changes from being reported as EN_CHANGE.
            if (!programmatic_) {
                NotifyParent(hwnd_, EN_CHANGE);
            }
        });
        SetTabStops({});
    }

    void SetProgramText(const QString& text) {
        // The signal is emitted inside setPlainText, so the flag has to be up for exactly that
        // call.
        programmatic_ = true;
        setPlainText(text);
        programmatic_ = false;
    }

    void SetLimit(int limit) { limit_ = limit; }

    /// Stops in dialog units: a quarter of the font's average character width each.
    void SetTabStops(std::vector<int> stops) {
        stops_ = std::move(stops);
        ApplyTabStops();
    }

    // Converts stops_ to pixels with the widget's current font, so it must run again after each
    // font change. With an average character width of 8 pixels a unit is 2 pixels, and an empty
    // list gives a stop every 64 pixels.
    void ApplyTabStops() {
        const double quarter = QFontMetricsF(font()).averageCharWidth() / 4.0;
        QTextOption option = document()->defaultTextOption();
        QList<QTextOption::Tab> tabs;
        if (stops_.empty()) {
            option.setTabStopDistance(32 * quarter);  // the classic default: 8 characters
        } else if (stops_.size() == 1) {
            // A single value is a repeating distance, not one position: 16 units at 2 pixels each
            // put a stop at every 32 pixels.
            option.setTabStopDistance(std::max(1, stops_[0]) * quarter);
        } else {
            for (const int stop : stops_) {
                if (stop > 0) {
                    tabs.append(QTextOption::Tab(stop * quarter, QTextOption::LeftTab));
                }
            }
            // The gap between the last two stops becomes the general spacing: 16, 40, 72 gives 32
            // units. The lower bound of 1 keeps the distance positive when the last two are equal
            // or descending.
            const int step = stops_.back() - stops_[stops_.size() - 2];
            option.setTabStopDistance(std::max(1, step) * quarter);
        }
        // The option began as a copy of the document's, so setting an empty list here is what
        // removes explicit stops left by an earlier call.
        option.setTabs(tabs);
        document()->setDefaultTextOption(option);
    }

protected:
    void focusInEvent(QFocusEvent* event) override {
        QPlainTextEdit::focusInEvent(event);
        SendMessage(hwnd_, WM_SETFOCUS, 0, 0);
    }
    void focusOutEvent(QFocusEvent* event) override {
        QPlainTextEdit::focusOutEvent(event);
        SendMessage(hwnd_, WM_KILLFOCUS, 0, 0);
    }
    void keyPressEvent(QKeyEvent* event) override {
        const bool inserts = !event->text().isEmpty() && event->text().at(0).isPrint();
        // characterCount includes the final paragraph separator, hence the - 1. Only printable
        // keys are held back, so Backspace and the arrows still work in a full edit, and a key
        // that replaces a selection passes too.
        if (inserts && !textCursor().hasSelection() && document()->characterCount() - 1 >= limit_) {
            return;  // EM_LIMITTEXT: the edit is full
        }
        QPlainTextEdit::keyPressEvent(event);
    }

private:
    HWND hwnd_;
    bool programmatic_ = false;
    // Consulted only for key presses; lowering it doesn't shorten text that is already there.
    int limit_ = DefaultLimit;
    std::vector<int> stops_;
};

QString ToQt(const WindowRecord& window, const char* text, bool multiLine) {
    QString decoded = DisplayText(window, text != nullptr ? text : "");
    if (multiLine) {
        // CR LF pairs go first. If lone CRs were replaced before them, each pair would become two
        // line breaks.
        decoded.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        decoded.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    return decoded;
}

// The way back from ToQt. Since every line break leaves as CR LF, text set with bare LF or CR
// comes back longer than it went in.
std::string FromQt(QString text, bool multiLine) {
    if (multiLine) {
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    }
    return EncodeText(text);
}

QWidget* MakeEdit(WindowRecord& window, QWidget* parent) {
    QWidget* widget = nullptr;
    const QString text = DisplayText(window, window.Text);
    // Widgets belong to their parent widget through Qt's parent chain.
    if ((window.Style & ES_MULTILINE) != 0) {
        auto* edit = new MultiLineEdit(window.Handle, window.Style, parent);
        edit->SetProgramText(ToQt(window, window.Text.c_str(), true));
        edit->setReadOnly((window.Style & ES_READONLY) != 0);
        widget = edit;
    } else {
        auto* edit = new SingleLineEdit(window.Handle, window.Style, parent);
        edit->SetProgramText(text);
        edit->setFrame((window.Style & WS_BORDER) != 0);
        edit->setReadOnly((window.Style & ES_READONLY) != 0);
        if ((window.Style & ES_PASSWORD) != 0) {
            edit->setEchoMode(QLineEdit::Password);
        }
        // Only one bit on its own selects centre or right; with both set, neither comparison
        // matches and the text is left-aligned.
        const DWORD align = window.Style & (ES_CENTER | ES_RIGHT);
        edit->setAlignment(align == ES_CENTER ? Qt::AlignHCenter : align == ES_RIGHT ? Qt::AlignRight : Qt::AlignLeft);
        widget = edit;
    }
    ApplyFocusPolicy(widget, window.Style);
    ApplyControlFont(widget, window.Font);
    // The constructor computed the stops before the control's font was applied, so they are
    // computed again here.
    if (auto* edit = dynamic_cast<MultiLineEdit*>(widget); edit != nullptr) {
        edit->ApplyTabStops();
    }
    return widget;
}

Selection SelectionOf(QWidget* widget) {
    if (auto* line = qobject_cast<QLineEdit*>(widget); line != nullptr) {
        // Without a selection, selectionStart would be -1, so the caret position is given for both
        // ends.
        if (!line->hasSelectedText()) {
            return {line->cursorPosition(), line->cursorPosition()};
        }
        return {line->selectionStart(), line->selectionStart() + static_cast<int>(line->selectedText().size())};
    }
    if (auto* text = qobject_cast<QPlainTextEdit*>(widget); text != nullptr) {
        const QTextCursor cursor = text->textCursor();
        return {cursor.selectionStart(), cursor.selectionEnd()};
    }
    return {};
}

// A negative position stands for the end of the text and larger ones are cut to it. In a text of
// 10 characters, 0 and -1 select everything, while -1 and -1 put the caret at 10.
void Select(QWidget* widget, int start, int end) {
    if (auto* line = qobject_cast<QLineEdit*>(widget); line != nullptr) {
        const int length = static_cast<int>(line->text().size());
        start = start < 0 ? length : std::min(start, length);
        end = end < 0 ? length : std::min(end, length);
        line->setSelection(start, end - start);
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(widget); text != nullptr) {
        QTextCursor cursor = text->textCursor();
        const int length = text->document()->characterCount() - 1;
        cursor.setPosition(start < 0 ? length : std::min(start, length));
        // The first setPosition placed the anchor; KeepAnchor moves only the caret, which ends up
        // at the end position.
        cursor.setPosition(end < 0 ? length : std::min(end, length), QTextCursor::KeepAnchor);
        text->setTextCursor(cursor);
    }
}

// The widget holds the live text: queries read it from there, while window->Text changes only with
// WM_SETTEXT and doesn't follow the user's typing.
LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* window = FindWindow(hwnd);
    // A window without its widget still gets default handling; an unknown handle gets 0.
    if (window == nullptr || window->Client == nullptr) {
        return window != nullptr ? DefWindowProc(hwnd, message, wParam, lParam) : 0;
    }
    auto* line = dynamic_cast<SingleLineEdit*>(window->Client.data());
    auto* multi = dynamic_cast<MultiLineEdit*>(window->Client.data());
    const bool multiLine = multi != nullptr;
    const QString current = multiLine ? multi->toPlainText() : line != nullptr ? line->text() : QString();
    switch (message) {
    case WM_SETTEXT: {
        const auto* text = reinterpret_cast<const char*>(lParam);
        window->Text = text != nullptr ? text : "";
        if (multiLine) {
            multi->SetProgramText(ToQt(*window, text, true));
        } else if (line != nullptr) {
            line->SetProgramText(ToQt(*window, text, false));
        }
        return TRUE;
    }
    case WM_GETTEXT:
        return CopyText(FromQt(current, multiLine), reinterpret_cast<char*>(lParam), static_cast<int>(wParam));
    // Counts encoded bytes after line break conversion, so it agrees with what WM_GETTEXT
    // converts; a line break in a multi-line edit counts as two.
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(FromQt(current, multiLine).size());
    case WM_SETFONT:
        window->Font = HFONT(static_cast<std::uint16_t>(wParam));
        ApplyControlFont(window->Client, window->Font);
        if (multiLine) {
            multi->ApplyTabStops();
        }
        return 0;
    case WM_SETFOCUS: NotifyParent(hwnd, EN_SETFOCUS); return 0;
    case WM_KILLFOCUS: NotifyParent(hwnd, EN_KILLFOCUS); return 0;
    case EM_LIMITTEXT: {
        // Zero asks for the default, and larger requests are capped at it: 50000 gives 30000, 100
        // gives 100.
        const int limit = wParam == 0 ? DefaultLimit : static_cast<int>(std::min<WPARAM>(wParam, DefaultLimit));
        if (multiLine) {
            multi->SetLimit(limit);
        } else if (line != nullptr) {
            line->setMaxLength(limit);
        }
        return 0;
    }
    case EM_SETTABSTOPS: {
        if (!multiLine) {
            return FALSE;
        }
        const auto* table = reinterpret_cast<const int*>(lParam);
        const int count = static_cast<int>(wParam);
        std::vector<int> stops;
        // The table is copied, so the caller's array need not outlive the message. A null table or
        // a count of zero leaves the list empty, which brings back the default stops.
        if (table != nullptr && count > 0) {
            stops.assign(table, table + count);
        }
        multi->SetTabStops(std::move(stops));
        return TRUE;
    }
    case EM_LINESCROLL: {
        if (!multiLine) {
            return FALSE;
        }
        // The 16-bit cast restores the sign: 0xFFFF is -1, one line up.
        const int lines = static_cast<std::int16_t>(LOWORD(lParam));
        const int columns = static_cast<std::int16_t>(HIWORD(lParam));
        QScrollBar* vertical = multi->verticalScrollBar();
        vertical->setValue(std::clamp(vertical->value() + lines, vertical->minimum(), vertical->maximum()));
        QScrollBar* horizontal = multi->horizontalScrollBar();
        // The vertical bar of QPlainTextEdit counts lines but the horizontal one counts pixels, so
        // columns are scaled by the average character width.
        const int step = multi->fontMetrics().averageCharWidth();
        horizontal->setValue(
            std::clamp(horizontal->value() + columns * step, horizontal->minimum(), horizontal->maximum()));
        return TRUE;
    }
    case EM_GETSEL: {
        const Selection selection = SelectionOf(window->Client);
        return MAKELPARAM(static_cast<WORD>(selection.Start), static_cast<WORD>(selection.End));
    }
    case EM_SETSEL:
        // Sign extension matters here: 0xFFFF must reach Select as -1 to mean the end of the text.
        Select(window->Client, static_cast<std::int16_t>(LOWORD(lParam)), static_cast<std::int16_t>(HIWORD(lParam)));
        return 0;
    case EM_GETLINECOUNT: return multiLine ? multi->document()->blockCount() : 1;
    case EM_GETFIRSTVISIBLELINE: return multiLine ? multi->verticalScrollBar()->value() : 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

WindowClass EditClass() {
    WindowClass windowClass;
    windowClass.Name = "Edit";
    windowClass.Proc = &EditProc;
    windowClass.Cursor = LoadCursor(HINSTANCE(), IDC_IBEAM);
    windowClass.MakeControl = &MakeEdit;
    return windowClass;
}

}  // namespace plat::detail
