#pragma once
// The modeless Print Status box ("AbortDlg") shown while a job prints. Its Cancel button and
// its close box cancel the job.

#include "framework/dialog.h"

class AbortDialog : public fw::Dialog {
public:
    explicit AbortDialog(fw::WindowObject* parent, const char* resourceName = "AbortDlg");
    ~AbortDialog() override;

    /// Control 2 and WM_CLOSE: sets AbortFlag; the box goes and its object is freed.
    void Cancel(fw::Message& message) override;
};
