/*
 * Runs one dialog object either modeless, through Create, or modally, through Execute, with both
 * sharing DialogProcedure. The procedure finds the object for a window, runs its set-up on
 * WM_INITDIALOG and passes other messages to the response tables. The modal_ flag, set before the
 * window is made, decides how closing works: EndDialog for a modal dialog, shutting down the
 * window and object for a modeless one.
 */
#include "framework/dialog.h"

#include "framework/application.h"
#include "platform/user.h"

namespace fw {

const ResponseTable Dialog::Responses{&WindowObject::Responses,
                                      {
                                          {ControlKey(plat::IDOK), Respond<&Dialog::Ok>},
                                          {ControlKey(plat::IDCANCEL), Respond<&Dialog::Cancel>},
                                          {MessageKey(plat::WM_CLOSE), Respond<&Dialog::CloseResponse>},
                                      }};

Dialog::Dialog(WindowObject* parent, const char* resourceName) : WindowObject(parent) {
    // An integer id is carried in the pointer itself and must not be read as text, so it is kept
    // as is. A real name is copied, so the caller's string need not outlive the constructor.
    if (resourceName != nullptr && !plat::IS_INTRESOURCE(resourceName)) {
        resourceText_ = resourceName;
    } else {
        resourceId_ = resourceName;
    }
}

Dialog::~Dialog() {
    // Without this the message loop would go on using a pointer to a freed dialog.
    if (registeredWith_ != nullptr) {
        registeredWith_->RemoveModelessDialog(this);
    }
}

const char* Dialog::ResourceName() const { return resourceId_ != nullptr ? resourceId_ : resourceText_.c_str(); }

bool Dialog::Create() {
    if (Handle()) {
        return true;
    }
    modal_ = false;
    const plat::HWND parentWindow = Parent() != nullptr ? Parent()->Handle() : plat::HWND();
    plat::HWND hwnd;
    {
        // DialogProcedure already runs inside the call below, before hwnd is known here, so the
        // guard spans exactly that call.
        CreationGuard guard(this);
        hwnd = plat::CreateDialogParam(plat::GetProgramInstance(), ResourceName(), parentWindow,
                                       &Dialog::DialogProcedure, reinterpret_cast<plat::LPARAM>(this));
    }
    if (!hwnd) {
        return false;
    }
    // The handle may already have been attached by a message during creation; attach it only if
    // not.
    if (Handle() != hwnd) {
        AttachHandle(hwnd);
    }
    // The flag is cleared so that a later Create starts afresh. Only the window is destroyed,
    // because the caller still holds the object: MakeWindowOf calls FreeObject on it after a false
    // result.
    if (childCreationFailed_) {
        childCreationFailed_ = false;
        DestroyWindowOnly();
        return false;
    }
    if (Application* application = GetApplication(); application != nullptr && registeredWith_ == nullptr) {
        application->AddModelessDialog(this);
        registeredWith_ = application;
    }
    return true;
}

int Dialog::Execute() {
    // Must come before DialogBoxParam, which returns only after the dialog has ended: Ok and
    // Cancel run inside it and read modal_ through CloseDialog.
    modal_ = true;
    const plat::HWND parentWindow = Parent() != nullptr ? Parent()->Handle() : plat::HWND();
    int result;
    {
        CreationGuard guard(this);
        result = plat::DialogBoxParam(plat::GetProgramInstance(), ResourceName(), parentWindow,
                                      &Dialog::DialogProcedure, reinterpret_cast<plat::LPARAM>(this));
    }
    // The dialog window is gone once DialogBox returns.
    ForgetHandle();
    return result;
}

void Dialog::Ok(Message& /*message*/) {
    if (CanClose()) {
        CloseDialog(plat::IDOK);
    }
}

// Unlike Ok, this does not ask CanClose first.
void Dialog::Cancel(Message& /*message*/) { CloseDialog(plat::IDCANCEL); }

void Dialog::CloseDialog(int result) {
    if (modal_) {
        plat::EndDialog(Handle(), result);
    } else {
        // The object may be freed here, so no member may be used afterwards.
        ShutDownWindow();
    }
}

void Dialog::CloseWindow() {
    if (!modal_) {
        WindowObject::CloseWindow();
    } else if (CanClose()) {
        plat::EndDialog(Handle(), plat::IDCANCEL);
    }
}

plat::HWND Dialog::ItemHandle(int id) const { return plat::GetDlgItem(Handle(), id); }

plat::LRESULT Dialog::SendItemMessage(int id, plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) const {
    return plat::SendDlgItemMessage(Handle(), id, message, wParam, lParam);
}

void Dialog::DefaultProcessing(Message& message) { message.LeftToDefault = true; }

ResponseKey Dialog::CommandKeyFor(const Message& message) const { return ControlKey(message.Id()); }

void Dialog::CloseResponse(Message& message) {
    // WM_CLOSE is replayed as a command from control 2, so a derived dialog's own response for
    // that control also covers closing. After the dispatch only the two message records are
    // touched, since a modeless dialog may be gone.
    Message cancel{message.Receiver, plat::WM_COMMAND, static_cast<plat::WPARAM>(plat::IDCANCEL), 0};
    DispatchTo(ControlKey(plat::IDCANCEL), cancel);
    message.Result = cancel.Result;
}

plat::BOOL Dialog::DialogProcedure(plat::HWND hwnd, plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
    // Only Dialog objects are handed to this procedure.
    auto* dialog = static_cast<Dialog*>(ObjectForMessage(hwnd));
    if (dialog == nullptr) {
        return plat::FALSE;
    }
    if (message == plat::WM_INITDIALOG) {
        dialog->SetupWindow();
        // Result starts as TRUE, so a response that leaves it alone lets the dialog manager set
        // the initial focus. SetupWindow has run by then, so the response sees a finished dialog.
        Message record{hwnd, message, wParam, lParam, plat::TRUE};
        dialog->DispatchTo(MessageKey(plat::WM_INITDIALOG), record);
        return record.LeftToDefault ? plat::TRUE : static_cast<plat::BOOL>(record.Result);
    }
    // The record comes back by value; the dialog itself may have been freed by the message and is
    // not read again.
    const Message record = dialog->ReceiveMessage(message, wParam, lParam);
    if (record.LeftToDefault) {
        return plat::FALSE;
    }
    // WM_CTLCOLOR answers with a brush, not just "handled".
    if (message == plat::WM_CTLCOLOR) {
        return static_cast<plat::BOOL>(record.Result);
    }
    return plat::TRUE;
}

}  // namespace fw
