// The dialog manager: dialogs built from templates, their default processing, modal runs
// in a nested event loop, and the keyboard interface (Tab, Enter, Esc).
#include "platform/user/dialogs.h"

#include "platform/gdi.h"
#include "platform/qt_gdi.h"
#include "platform/resources.h"
#include "platform/testing.h"
#include "platform/user.h"
#include "platform/user/controls.h"
#include "platform/user/dialog_template.h"
#include "platform/user/hosts.h"
#include "platform/user/message_queue.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QtGlobal>
#include <QTimer>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

namespace plat::detail {
namespace {

// DialogClass and BuildDialog must use the same name, or no dialog window can be created.
constexpr const char* DialogClassName = "PlatformDialog";

// One observer for the whole process, handed out by reference so that SetModalObserver can assign
// it and RunModal can test it.
ModalObserver& TheModalObserver() {
    static ModalObserver observer;
    return observer;
}

// A null name, a missing resource and a template that does not parse all give none, but only a
// parse failure is logged.
std::optional<DialogTemplate> LoadTemplate(const char* name) {
    if (name == nullptr) {
        return std::nullopt;
    }
    const std::string key = detail::ResourceKey(name);
    const std::optional<std::string> bytes = ResourceBytes("dialogs", key);
    if (!bytes) {
        return std::nullopt;
    }
    DialogParse parse = ParseDialogTemplate(*bytes);
    if (!parse.Dialog) {
        qWarning("dialog template %s: %s", key.c_str(), parse.Error.c_str());
    }
    return std::move(parse.Dialog);
}

/// Base units of a font: its average character width and its height.
std::pair<int, int> BaseUnitsOf(HFONT font) {
    // The fallback of 8 by 16 also covers a font that reports a zero width or height, which would
    // otherwise shrink every position and size in the dialog to nothing.
    const HDC dc = CreateCompatibleDC(HDC());
    if (!dc) {
        return {8, 16};
    }
    SelectObject(dc, font);
    TEXTMETRIC metrics;
    const bool measured = GetTextMetrics(dc, &metrics) != FALSE && metrics.tmAveCharWidth > 0 && metrics.tmHeight > 0;
    DeleteDC(dc);
    return measured ? std::pair<int, int>{metrics.tmAveCharWidth, metrics.tmHeight} : std::pair<int, int>{8, 16};
}

bool IsSystemFace(const std::string& face) { return LowerAscii(face) == "system"; }

/// Dialog text in the system font's cell height but a narrower face: the templates are laid
/// out for the system font's 8-pixel average width, which DejaVu Sans exceeds in real text.
HFONT CreateDialogSystemFont() {
    LOGFONT font = LogFontOf(GetStockFont(SYSTEM_FONT));
    CopyText("Liberation Sans", font.lfFaceName, LF_FACESIZE);
    return CreateFontIndirect(&font);
}

HFONT CreateDialogFont(const DialogFont& font) {
    // At 96 pixels per inch, for example, 8 points are 8 * 96 / 72 = 10.67, which rounds to a
    // height of -11.
    LOGFONT logFont;
    // A negative height asks for the character height, as point sizes mean.
    logFont.lfHeight = static_cast<std::int16_t>(-std::lround(font.Points * ScreenLogPixels / 72.0));
    logFont.lfWeight = FW_NORMAL;
    logFont.lfCharSet = ANSI_CHARSET;
    CopyText(font.Face, logFont.lfFaceName, LF_FACESIZE);
    return CreateFontIndirect(&logFont);
}

// The type is compared as a number under BS_TYPEMASK, not tested bit by bit. Check boxes, radio
// buttons and group boxes share the class but do not count here.
bool IsPushButton(const WindowRecord& window) {
    const DWORD type = window.Style & BS_TYPEMASK;
    return LowerAscii(window.Class->Name) == "button" && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

// isHidden asks about the control's own state, not its parents', so a control already counts while
// the dialog is still unshown. BuildDialog relies on this when it picks the first focus.
bool CanTakeFocus(const WindowRecord& window) {
    return (window.Style & WS_TABSTOP) != 0 && (window.Style & WS_DISABLED) == 0 && window.Outer != nullptr &&
           !window.Outer->isHidden();
}

HWND FirstTabStop(const WindowRecord& dialog) {
    for (const HWND child : dialog.Children) {
        if (const WindowRecord* control = FindWindow(child); control != nullptr && CanTakeFocus(*control)) {
            return child;
        }
    }
    return HWND();
}

// Moves the focus one tab stop on or back in the order of Children, wrapping at both ends.
void MoveFocus(const WindowRecord& dialog, bool forward) {
    std::vector<HWND> stops;
    for (const HWND child : dialog.Children) {
        if (const WindowRecord* control = FindWindow(child); control != nullptr && CanTakeFocus(*control)) {
            stops.push_back(child);
        }
    }
    // An empty list would make the modulo below divide by zero.
    if (stops.empty()) {
        return;
    }
    const HWND focus = GetFocus();
    const auto at = std::find(stops.begin(), stops.end(), focus);
    std::size_t next = 0;
    // When the focus is on no tab stop, Tab enters at the first one and Shift+Tab at the last.
    if (at == stops.end()) {
        next = forward ? 0 : stops.size() - 1;
    } else {
        const std::size_t index = static_cast<std::size_t>(at - stops.begin());
        // With three stops, forward from 2 gives 3 % 3 = 0 and backward from 0 gives (0 + 3 - 1) %
        // 3 = 2. Adding the size first keeps the unsigned index from dropping below zero.
        next = forward ? (index + 1) % stops.size() : (index + stops.size() - 1) % stops.size();
    }
    if (const WindowRecord* target = FindWindow(stops[next]); target != nullptr && target->Client != nullptr) {
        target->Client->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
}

/// The dialog a control stands in, or none.
WindowRecord* DialogOfControl(HWND control) {
    // Looks only at the direct parent, so a window nested deeper inside a control belongs to no
    // dialog here.
    const WindowRecord* window = FindWindow(control);
    if (window == nullptr || !window->IsChild()) {
        return nullptr;
    }
    WindowRecord* parent = FindWindow(window->Parent);
    return parent != nullptr && parent->Dialog != nullptr ? parent : nullptr;
}

/// A focused push button looks like the default one while it has the focus; when the focus
/// is on any other control the dialog's default push button has the look.
void ShowDefaultLook(const WindowRecord& dialog, HWND focus) {
    // Changes only the widgets' look. The Style bits stay as they are, so HandleDialogKey can
    // still find the dialog's real default button.
    const WindowRecord* focused = FindWindow(focus);
    const bool onPushButton = focused != nullptr && IsPushButton(*focused);
    for (const HWND child : dialog.Children) {
        const WindowRecord* control = FindWindow(child);
        if (control == nullptr || !IsPushButton(*control)) {
            continue;
        }
        auto* button = qobject_cast<QPushButton*>(control->Client.data());
        if (button != nullptr) {
            button->setDefault(onPushButton ? child == focus : (control->Style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        }
    }
}

// When the focus goes anywhere outside a dialog's controls nothing is changed, so LastFocus still
// names the control to return to.
void FollowFocus(QWidget* /*old*/, QWidget* now) {
    const HWND focus = WindowAt(now);
    if (WindowRecord* dialog = DialogOfControl(focus); dialog != nullptr && !dialog->Destroying) {
        dialog->Dialog->LastFocus = focus;
        ShowDefaultLook(*dialog, focus);
    }
}

void TrackDialogFocus() {
    // The QPointer turns null when the application deletes the tracker, so a later application
    // object gets a connection of its own. Until then repeated calls add no second connection.
    static QPointer<QObject> tracker;
    if (tracker == nullptr && qApp != nullptr) {
        tracker = new QObject(qApp);  // owned by the application; the connection goes with it
        QObject::connect(qApp, &QApplication::focusChanged, tracker, &FollowFocus);
    }
}

// Sends the command directly instead of clicking the widget. It therefore goes out even when the
// dialog has no button with this id; the handle in lParam is then null.
void PressButton(HWND dialog, int id) {
    const HWND button = GetDlgItem(dialog, id);
    SendMessage(dialog, WM_COMMAND, static_cast<WORD>(id), MAKELPARAM(button.Value, BN_CLICKED));
}

// Gives the program's dialog procedure the first chance at a message and falls back to DefDlgProc
// when it answers FALSE.
LRESULT DialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr) {
        return 0;
    }
    if (message == WM_CREATE) {
        // The dialog's state travels in the creation parameter.
        const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // The parameter points at BuildDialog's own unique_ptr, and the move hands the state to
        // the window. If creation fails before this, BuildDialog still owns the state and releases
        // its font.
        auto* state = static_cast<std::unique_ptr<DialogState>*>(create->lpCreateParams);
        if (state != nullptr) {
            window->Dialog = std::move(*state);
        }
        return 0;
    }
    DialogState* dialog = window->Dialog.get();
    if (dialog != nullptr && dialog->Proc != nullptr) {
        // The procedure may destroy the window, so neither window nor dialog is used after this
        // call; the handle is looked up again instead.
        const BOOL answer = dialog->Proc(hwnd, message, wParam, lParam);
        // WM_CTLCOLOR answers a brush; WM_INITDIALOG answers whether to set the focus.
        if (answer != FALSE || message == WM_INITDIALOG || FindWindow(hwnd) == nullptr) {
            return answer;
        }
    } else if (message == WM_INITDIALOG) {
        // Without a procedure the answer is TRUE, so BuildDialog sets the first focus.
        return TRUE;
    }
    return DefDlgProc(hwnd, message, wParam, lParam);
}

}  // namespace

DialogState::~DialogState() {
    // The stock font used as a last resort is not owned and must not be deleted here.
    if (OwnsFont && Font) {
        DeleteObject(Font);
    }
}

WindowClass DialogClass() {
    WindowClass windowClass;
    windowClass.Name = DialogClassName;
    windowClass.Proc = &DialogWindowProc;
    windowClass.Cursor = LoadCursor(HINSTANCE(), IDC_ARROW);
    return windowClass;
}

// Picks the control that should get the focus when the dialog becomes active again. The remembered
// one need not be a tab stop, since a click may have focused it, but it must still be an enabled,
// unhidden child of this dialog.
HWND DialogFocusTarget(const WindowRecord& dialog) {
    if (dialog.Dialog != nullptr) {
        const HWND last = dialog.Dialog->LastFocus;
        const WindowRecord* control = FindWindow(last);
        if (control != nullptr && control->Parent == dialog.Handle && (control->Style & WS_DISABLED) == 0 &&
            control->Outer != nullptr && !control->Outer->isHidden()) {
            return last;
        }
    }
    return FirstTabStop(dialog);
}

bool DialogHasEnded(const WindowRecord& window) { return window.Dialog != nullptr && window.Dialog->Ended; }

// Breaks off a modal run without a result. run->Ended is left alone, so unless EndDialog came
// first RunModal returns -1. Modal is cleared before the exit, which makes a second call do
// nothing.
void EndDialogLoop(WindowRecord& window) {
    if (window.Dialog != nullptr && window.Dialog->Modal != nullptr) {
        ModalRun* run = window.Dialog->Modal;
        window.Dialog->Modal = nullptr;
        if (run->Loop != nullptr) {
            run->Loop->exit();
        }
    }
}

// Returns true when the key is used up, even if it had no effect, and false when the caller should
// treat it as ordinary input.
bool HandleDialogKey(WindowRecord& dialog, QKeyEvent* key) {
    const HWND hwnd = dialog.Handle;
    // The keypad's Enter carries KeypadModifier; dropping it lets that key pass the test for no
    // modifiers.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if ((modifiers & (Qt::ControlModifier | Qt::AltModifier)) != 0) {
            return false;
        }
        // Shift+Tab may arrive as Key_Backtab or as Key_Tab with Shift, and both must go backward.
        MoveFocus(dialog, key->key() == Qt::Key_Tab && (modifiers & Qt::ShiftModifier) == 0);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if (modifiers != Qt::NoModifier) {
            return false;
        }
        // A focused push button is the one Enter presses; else the default one, else IDOK.
        if (const WindowRecord* focus = FindWindow(GetFocus());
            focus != nullptr && focus->Parent == hwnd && IsPushButton(*focus)) {
            PressButton(hwnd, focus->Id);
            return true;
        }
        for (const HWND child : dialog.Children) {
            const WindowRecord* control = FindWindow(child);
            if (control != nullptr && IsPushButton(*control) && (control->Style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
                // A disabled default button still uses up Enter. Going on to IDOK would let the
                // user confirm what the program has blocked.
                if ((control->Style & WS_DISABLED) == 0) {
                    PressButton(hwnd, control->Id);
                }
                return true;
            }
        }
        PressButton(hwnd, IDOK);
        return true;
    }
    case Qt::Key_Escape:
        if (modifiers != Qt::NoModifier) {
            return false;
        }
        // The dialog gets IDCANCEL whether or not it has a Cancel button.
        PressButton(hwnd, IDCANCEL);
        return true;
    default: return false;
    }
}

namespace {

// Creates the window and its controls and sends WM_INITDIALOG, but leaves the showing to RunModal
// or RunModeless. The result is a null handle if the window or one of its controls cannot be made,
// or if the dialog is destroyed on the way.
HWND BuildDialog(const DialogTemplate& dialog, HWND parent, DLGPROC proc, LPARAM initParam) {
    TrackDialogFocus();
    auto state = std::make_unique<DialogState>();
    state->Proc = proc;
    if (dialog.Font && !IsSystemFace(dialog.Font->Face)) {
        state->Font = CreateDialogFont(*dialog.Font);
        state->OwnsFont = static_cast<bool>(state->Font);
    }
    if (!state->Font) {
        state->Font = CreateDialogSystemFont();
        state->OwnsFont = static_cast<bool>(state->Font);
    }
    // The last resort is the stock font, for which OwnsFont stays false.
    if (!state->Font) {
        state->Font = GetStockFont(SYSTEM_FONT);
    }
    // The dialog's own system-style font is narrower than the system font. Measuring it would
    // shrink the layout, so the system font's units are used instead.
    const bool systemLayout = !dialog.Font || IsSystemFace(dialog.Font->Face);
    const auto [baseX, baseY] = !systemLayout
                                    ? BaseUnitsOf(state->Font)
                                    : std::pair<int, int>{LOWORD(GetDialogBaseUnits()), HIWORD(GetDialogBaseUnits())};
    state->BaseX = baseX;
    state->BaseY = baseY;
    // Four horizontal units make one base width and eight vertical units one base height. With a
    // base of 8 by 16, a size of 100 by 20 units becomes 200 by 40 pixels.
    const auto toX = [baseX = baseX](int units) { return units * baseX / 4; };
    const auto toY = [baseY = baseY](int units) { return units * baseY / 8; };

    // A dialog is owned by its parent's top-level window and placed relative to its client.
    HWND owner = parent;
    // The parent may itself be a control, so the search climbs until it reaches a window that is
    // not a child.
    while (const WindowRecord* window = FindWindow(owner)) {
        if (!window->IsChild()) {
            break;
        }
        owner = window->Parent;
    }
    QPoint origin;
    if (const WindowRecord* ownerWindow = FindWindow(owner); ownerWindow != nullptr && ownerWindow->Client != nullptr) {
        origin = ownerWindow->Client->mapToGlobal(QPoint(0, 0));
    }
    // WS_VISIBLE is held back so that the window does not appear before its controls exist and
    // WM_INITDIALOG has filled them.
    const DWORD style = (dialog.Style & ~(WS_VISIBLE | WS_CHILD)) | WS_POPUP;
    const NonClient nonClient = NonClientOf(style);
    // The template gives the client size, so the border is added on both sides and the caption
    // once, to the height.
    const int width = toX(dialog.Width) + 2 * nonClient.Border;
    const int height = toY(dialog.Height) + nonClient.Caption + 2 * nonClient.Border;
    // Copied now because WM_CREATE moves the state into the window, which leaves this pointer
    // empty once CreateWindow returns.
    const HFONT font = state->Font;
    const HWND hwnd =
        CreateWindow(DialogClassName, dialog.Caption.c_str(), style, origin.x() + toX(dialog.X),
                     origin.y() + toY(dialog.Y), width, height, owner, HMENU(), GetProgramInstance(), &state);
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr) {
        return HWND();
    }
    window->Font = font;
    for (const DialogControl& control : dialog.Controls) {
        const HWND child = CreateWindow(control.ClassName.c_str(), control.Text.c_str(), control.Style, toX(control.X),
                                        toY(control.Y), toX(control.Width), toY(control.Height), hwnd,
                                        HMENU(static_cast<WORD>(control.Id)), GetProgramInstance(), nullptr);
        // One missing control gives up the whole dialog; a caller never gets a partly built one.
        if (!child) {
            qWarning("dialog %s: no control of class %s", dialog.Caption.c_str(), control.ClassName.c_str());
            DestroyWindow(hwnd);
            return HWND();
        }
        SendMessage(child, WM_SETFONT, font.Value, FALSE);
    }
    // The messages sent while the controls were built may have ended in the window's destruction,
    // so the record is looked up again.
    window = FindWindow(hwnd);
    if (window == nullptr) {
        return HWND();
    }
    const HWND focus = FirstTabStop(*window);
    // The program learns in wParam which control is about to get the focus. It answers FALSE when
    // it has set the focus itself.
    const LRESULT setFocus = SendMessage(hwnd, WM_INITDIALOG, focus.Value, initParam);
    if (FindWindow(hwnd) == nullptr) {
        return HWND();
    }
    if (setFocus != FALSE && focus) {
        SetFocus(focus);
    }
    if ((dialog.Style & WS_VISIBLE) != 0) {
        window->Style |= WS_VISIBLE;
    }
    return hwnd;
}

int RunModal(const DialogTemplate& dialog, HWND parent, DLGPROC proc, LPARAM initParam);
HWND RunModeless(const DialogTemplate& dialog, HWND parent, DLGPROC proc, LPARAM initParam);

}  // namespace

HWND CreateDialogFromText(std::string_view templateText, HWND parent, DLGPROC proc, LPARAM initParam) {
    // A template that does not parse gives a null handle here, without the warning that
    // LoadTemplate writes.
    const DialogParse parse = ParseDialogTemplate(templateText);
    return parse.Dialog ? RunModeless(*parse.Dialog, parent, proc, initParam) : HWND();
}

int DialogBoxFromText(std::string_view templateText, HWND parent, DLGPROC proc, LPARAM initParam) {
    const DialogParse parse = ParseDialogTemplate(templateText);
    return parse.Dialog ? RunModal(*parse.Dialog, parent, proc, initParam) : -1;
}

namespace {

// Runs the dialog in a nested event loop and returns the value given to EndDialog, or -1 when it
// could not be built or went away without one. The owner is disabled meanwhile, and the window is
// destroyed before the return.
int RunModal(const DialogTemplate& dialog, HWND parent, DLGPROC proc, LPARAM initParam) {
    ModalRun run;
    const HWND hwnd = BuildDialog(dialog, parent, proc, initParam);
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr) {
        return -1;
    }
    window->Dialog->Modal = &run;
    // During WM_INITDIALOG the Modal pointer is not yet set, so EndDialog could leave its result
    // only in the dialog's state. It is copied here, and the dialog is then never shown.
    if (window->Dialog->Ended) {
        run.Ended = true;  // ended during WM_INITDIALOG
        run.Result = window->Dialog->Result;
    }
    const HWND owner = window->Parent;
    // An owner that was already disabled, perhaps by another modal dialog, must stay so
    // afterwards.
    const bool ownerWasEnabled = IsWindowEnabled(owner) != FALSE;
    if (owner && ownerWasEnabled) {
        EnableWindow(owner, FALSE);
    }
    if (!run.Ended) {
        // Modal to the window manager as well: it keeps the dialog above its owner and gives
        // it the focus back, and Qt relays any focus the owner gets to the dialog.
        if (window->Outer != nullptr) {
            window->Outer->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
        }
        ShowWindow(hwnd, SW_SHOW);
        QEventLoop loop;
        run.Loop = &loop;
        NestedLoopScope nested;
        if (TheModalObserver()) {
            // The loop is the timer's context object, so the call is dropped if the loop is gone
            // by then. That keeps the captured reference to run valid whenever the body executes.
            QTimer::singleShot(0, &loop, [hwnd, &run] {
                if (!run.Ended && IsWindowVisible(hwnd) && TheModalObserver()) {
                    const ModalObserver observer = TheModalObserver();  // it may replace itself
                    observer(hwnd);
                }
            });
        }
        // Showing the dialog may already have ended it. An exit requested before exec has no
        // effect, so entering the loop now would leave nothing to stop it.
        if (!run.Ended && FindWindow(hwnd) != nullptr) {
            loop.exec();
        }
        run.Loop = nullptr;
    }
    // The window still points at run, a local of this function, and must let go of it before the
    // return.
    if (WindowRecord* still = FindWindow(hwnd); still != nullptr && still->Dialog != nullptr) {
        still->Dialog->Modal = nullptr;
    }
    // The owner is enabled before the dialog goes, so it can take the activation again.
    if (owner && ownerWasEnabled) {
        EnableWindow(owner, TRUE);
    }
    DestroyWindow(hwnd);
    if (owner && IsWindowVisible(owner)) {
        SetActiveWindow(owner);
    }
    // Destroying the dialog without EndDialog leaves run.Ended false, which is reported as -1.
    return run.Ended ? run.Result : -1;
}

HWND RunModeless(const DialogTemplate& dialog, HWND parent, DLGPROC proc, LPARAM initParam) {
    const HWND hwnd = BuildDialog(dialog, parent, proc, initParam);
    // BuildDialog never shows the window, so a template without WS_VISIBLE stays hidden until the
    // program shows it.
    if (hwnd && (dialog.Style & WS_VISIBLE) != 0) {
        ShowWindow(hwnd, SW_SHOW);
    }
    return hwnd;
}

}  // namespace
}  // namespace plat::detail

namespace plat {

using detail::FindWindow;
using detail::WindowRecord;

// An empty observer turns the observation off, as RunModal tests it before each use.
void SetModalObserver(ModalObserver observer) { detail::TheModalObserver() = std::move(observer); }

int DialogBox(HINSTANCE instance, const char* templateName, HWND parent, DLGPROC proc) {
    return DialogBoxParam(instance, templateName, parent, proc, 0);
}

int DialogBoxParam(HINSTANCE /*instance*/, const char* templateName, HWND parent, DLGPROC proc, LPARAM initParam) {
    const std::optional<detail::DialogTemplate> dialog = detail::LoadTemplate(templateName);
    // -1 also stands for a template that was not found or did not parse, so it cannot be told
    // apart from an EndDialog result of -1.
    return dialog ? detail::RunModal(*dialog, parent, proc, initParam) : -1;
}

HWND CreateDialog(HINSTANCE instance, const char* templateName, HWND parent, DLGPROC proc) {
    return CreateDialogParam(instance, templateName, parent, proc, 0);
}

HWND CreateDialogParam(HINSTANCE /*instance*/, const char* templateName, HWND parent, DLGPROC proc, LPARAM initParam) {
    const std::optional<detail::DialogTemplate> dialog = detail::LoadTemplate(templateName);
    return dialog ? detail::RunModeless(*dialog, parent, proc, initParam) : HWND();
}

// Marks the dialog as ended and hides it, but does not destroy it. A modal dialog is destroyed by
// RunModal once its loop returns; a modeless one remains until it is destroyed separately. FALSE
// means the handle is not a dialog.
BOOL EndDialog(HWND dialog, int result) {
    WindowRecord* window = FindWindow(dialog);
    if (window == nullptr || window->Dialog == nullptr) {
        return FALSE;
    }
    detail::DialogState& state = *window->Dialog;
    state.Ended = true;
    state.Result = result;
    if (detail::ModalRun* run = state.Modal; run != nullptr) {
        run->Ended = true;
        run->Result = result;
        if (const HWND owner = window->Parent; owner) {
            EnableWindow(owner, TRUE);  // a dialog opened from the ending one's handler may use the owner
        }
        // Before the loop exists there is nothing to exit; RunModal then sees run->Ended and does
        // not enter it.
        if (run->Loop != nullptr) {
            run->Loop->exit();
        }
    }
    // Hidden at once, because the handler that called this may go on working before the loop
    // returns.
    if (window->Outer != nullptr) {
        window->Outer->hide();
    }
    return TRUE;
}

// TRUE means the message was for the dialog or a window inside it and has been dispatched here, so
// the caller must not dispatch it again.
BOOL IsDialogMessage(HWND dialog, MSG* msg) {
    if (msg == nullptr || FindWindow(dialog) == nullptr || !msg->hwnd) {
        return FALSE;
    }
    for (HWND at = msg->hwnd; at; at = GetParent(at)) {
        const WindowRecord* window = FindWindow(at);
        if (window == nullptr) {
            return FALSE;
        }
        if (at == dialog) {
            DispatchMessage(msg);
            return TRUE;
        }
        // The climb stops at a top-level window; otherwise the messages of a window owned by the
        // dialog could be taken for the dialog's own.
        if (!window->IsChild()) {
            return FALSE;
        }
    }
    return FALSE;
}

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* window = FindWindow(dialog);
    if (window == nullptr) {
        return 0;
    }
    switch (message) {
    // Closing is passed on as a cancel command, and the program decides whether the dialog really
    // ends.
    case WM_CLOSE: detail::PressButton(dialog, IDCANCEL); return 0;
    case WM_ERASEBKGND: {
        const HDC dc(static_cast<std::uint16_t>(wParam));
        // The question goes through the dialog's own procedure, so the program can choose the
        // background. If it does not, the WM_CTLCOLOR case below supplies the brush.
        const HBRUSH brush(static_cast<std::uint16_t>(
            SendMessage(dialog, WM_CTLCOLOR, wParam, MAKELPARAM(dialog.Value, CTLCOLOR_DLG))));
        if (brush && !detail::IsNullBrush(brush)) {
            RECT client;
            GetClientRect(dialog, &client);
            FillRect(dc, &client, brush);
        }
        // Reported as erased even when a null brush left the background unpainted.
        return 1;
    }
    case WM_CTLCOLOR: {
        const WORD type = HIWORD(lParam);
        // Other types, such as edit fields and list boxes, keep the colors of DefWindowProc.
        if (type == CTLCOLOR_DLG || type == CTLCOLOR_STATIC || type == CTLCOLOR_BTN || type == CTLCOLOR_MSGBOX) {
            const HDC dc(static_cast<std::uint16_t>(wParam));
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
            // By Windows convention a system color plus one serves as a brush handle; the added
            // one keeps color 0 apart from a null handle.
            return HBRUSH(COLOR_BTNFACE + 1).Value;
        }
        return DefWindowProc(dialog, message, wParam, lParam);
    }
    case WM_GETFONT: return window->Dialog != nullptr ? window->Dialog->Font.Value : 0;
    case WM_INITDIALOG: return TRUE;
    default: return DefWindowProc(dialog, message, wParam, lParam);
    }
}

HWND GetDlgItem(HWND dialog, int id) {
    const WindowRecord* window = FindWindow(dialog);
    if (window == nullptr) {
        return HWND();
    }
    // Searches direct children only and returns the first match. Ids are compared as 16-bit words,
    // so -1 finds a control stored with 65535.
    for (const HWND child : window->Children) {
        if (const WindowRecord* control = FindWindow(child);
            control != nullptr && control->Id == static_cast<WORD>(id)) {
            return child;
        }
    }
    return HWND();
}

int GetDlgCtrlID(HWND hwnd) {
    const WindowRecord* window = FindWindow(hwnd);
    return window != nullptr ? window->Id : 0;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessage(GetDlgItem(dialog, id), message, wParam, lParam);
}

void SetDlgItemText(HWND dialog, int id, const char* text) { SetWindowText(GetDlgItem(dialog, id), text); }

int GetDlgItemText(HWND dialog, int id, char* buffer, int maxCount) {
    return GetWindowText(GetDlgItem(dialog, id), buffer, maxCount);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    const HWND button = GetDlgItem(dialog, id);
    // The result says only whether the button exists, not whether its check state changed.
    if (!button) {
        return FALSE;
    }
    SendMessage(button, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

// Measured on the first call and kept from then on. The width is in the low word and the height in
// the high word, as BuildDialog reads them.
LPARAM GetDialogBaseUnits() {
    static const LPARAM units = [] {
        const auto [width, height] = detail::BaseUnitsOf(GetStockFont(SYSTEM_FONT));
        return MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height));
    }();
    return units;
}

}  // namespace plat
