#pragma once
// Dialog objects: a dialog made from a dialog template resource, run modally (fw::ExecDialog)
// or modeless (fw::MakeWindow), with the same response tables as windows.
//
// Standard responses: OK (control 1) asks CanClose and ends the dialog with 1; Cancel
// (control 2) ends it with 2, or for a modeless dialog destroys it and frees the object;
// WM_CLOSE runs the response for control 2. In a dialog every WM_COMMAND is keyed by
// control id (fw::ControlKey), whatever its lParam. Set-up code goes in SetupWindow, which
// runs on WM_INITDIALOG; a WM_INITDIALOG response, if any, runs after it. A WM_CTLCOLOR
// response answers with the brush in message.Result, or calls DefaultProcessing.

#include "framework/window_object.h"
#include "platform/types.h"

#include <string>

namespace fw {

class Dialog : public WindowObject {
public:
    /// resourceName: a template name or MAKEINTRESOURCE id.
    Dialog(WindowObject* parent, const char* resourceName);
    ~Dialog() override;

    /// Makes the dialog modeless (CreateDialog); false when it cannot be made.
    bool Create() override;
    /// Runs the dialog modally (DialogBox) and returns what it ended with, -1 when it cannot be
    /// made. fw::ExecDialog calls it; a derived dialog may run something else here.
    virtual int Execute();

    bool IsModal() const { return modal_; }

    /// Control 1: when CanClose agrees, CloseDialog(IDOK).
    virtual void Ok(Message& message);
    /// Control 2 (and WM_CLOSE): CloseDialog(IDCANCEL). For a modeless dialog the object is
    /// gone when this returns.
    virtual void Cancel(Message& message);

    /// Ends a modal dialog with result; destroys a modeless one and frees its object.
    void CloseDialog(int result);
    /// A modal dialog ends with IDCANCEL when CanClose agrees; a modeless one closes as a window.
    void CloseWindow() override;

    /// The window of item id (the first in template order), or none.
    plat::HWND ItemHandle(int id) const;
    /// SendDlgItemMessage to item id.
    plat::LRESULT SendItemMessage(int id, plat::UINT message, plat::WPARAM wParam = 0, plat::LPARAM lParam = 0) const;

    /// Leaves the message to the dialog manager (the dialog procedure answers FALSE).
    void DefaultProcessing(Message& message) override;

    /// The template name (or id) the dialog is made from.
    const char* ResourceName() const;

    static const ResponseTable Responses;

protected:
    const ResponseTable& GetResponseTable() const override { return Responses; }
    /// Every WM_COMMAND of a dialog is keyed by control id.
    ResponseKey CommandKeyFor(const Message& message) const override;

private:
    static plat::BOOL DialogProcedure(plat::HWND hwnd, plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam);
    void CloseResponse(Message& message);
    friend class Application;

    std::string resourceText_;
    const char* resourceId_ = nullptr;
    bool modal_ = false;
    Application* registeredWith_ = nullptr;
};

}  // namespace fw
