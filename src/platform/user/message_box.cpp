// MessageBox: a modal Qt message box, a line on stderr in a batch session, or the test's
// responder when one is set.
#include "platform/testing.h"
#include "platform/text_codec.h"
#include "platform/user.h"
#include "platform/user/batch_output.h"
#include "platform/user/message_queue.h"
#include "platform/user/window_table.h"

#include <QMessageBox>
#include <QPushButton>
#include <QWindow>

#include <array>
#include <utility>

namespace plat {
namespace {

// Answers a message box by one of three routes, tried in order: the responder if set, the batch
// output, then a modal Qt box. ButtonsOf turns the type flags into an ordered list that the last
// two routes share: its first entry is the answer in a batch session, its last the answer when the
// box is dismissed. The responder is one process-wide value that stays set until it is replaced.
MessageBoxResponder& TheResponder() {
    static MessageBoxResponder responder;
    return responder;
}

struct ButtonChoice {
    QMessageBox::StandardButton Button;
    int Id;
};

// The order carries meaning. For MB_YESNO a batch session answers IDYES, the front, while Escape
// answers IDNO, the back. The list is never empty, because unknown types fall back to a single OK,
// so front() and back() are valid.
std::vector<ButtonChoice> ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL: return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default: return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox::Icon IconOf(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

}  // namespace

void SetMessageBoxResponder(MessageBoxResponder responder) { TheResponder() = std::move(responder); }

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    const std::string message = text != nullptr ? text : "";
    // A null caption means the classic default.
    const std::string title = caption != nullptr ? caption : "Error";
    if (TheResponder()) {
        const MessageBoxResponder responder = TheResponder();  // it may replace itself
        return responder(owner, message, title, type);
    }
    const std::vector<ButtonChoice> choices = ButtonsOf(type);
    if (detail::InBatchSession()) {
        detail::WriteBatchMessage(title, message);
        return choices.front().Id;
    }
    QWidget* parent = nullptr;
    if (const detail::WindowRecord* window = detail::FindWindow(owner); window != nullptr && window->Outer != nullptr) {
        parent = window->Outer->window();
    }
    // No Qt parent: a disabled owner would disable its child windows too.
    QMessageBox box(IconOf(type), detail::DecodeText(title), detail::DecodeText(message), QMessageBox::NoButton);
    if (parent != nullptr) {
        // Asking for winId creates the native window. Without it windowHandle() could still be
        // null, both for the new box and for an owner not yet shown.
        box.winId();
        parent->winId();
        // Keeps the box above its owner on the desktop, which the missing widget parent would
        // otherwise do.
        box.windowHandle()->setTransientParent(parent->windowHandle());
        box.setWindowIcon(parent->windowIcon());
    }
    for (const ButtonChoice& choice : choices) {
        box.addButton(choice.Button);
    }
    // Escape and the window's close button then give the last choice, such as IDNO for MB_YESNO.
    box.setEscapeButton(box.button(choices.back().Button));
    // Remembered so that an owner that was already disabled, perhaps by another modal window, is
    // not enabled at the end.
    const bool ownerWasEnabled = owner && IsWindowEnabled(owner) != FALSE;
    if (ownerWasEnabled) {
        EnableWindow(owner, FALSE);
    }
    int answer = choices.back().Id;
    {
        // Posted messages must go on being dispatched while the box is open, even if a GetMessage
        // further up holds them. The block ends the scope before the owner is enabled again.
        detail::NestedLoopScope nested;
        const int pressed = box.exec();
        for (const ButtonChoice& choice : choices) {
            if (pressed == choice.Button) {
                answer = choice.Id;
            }
        }
    }
    // Handlers ran during the box and may have destroyed the owner, so the handle is checked
    // again.
    if (ownerWasEnabled && IsWindow(owner)) {
        EnableWindow(owner, TRUE);
    }
    return answer;
}

}  // namespace plat
