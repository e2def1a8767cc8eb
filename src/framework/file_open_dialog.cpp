/*
 * Puts the platform's file-open dialog behind Dialog's Execute, so ExecDialog can run it; the
 * caller's buffer is used directly and must stay valid until Execute returns.
 */
#include "framework/file_open_dialog.h"

#include "platform/commdlg.h"

namespace fw {

namespace {
constexpr plat::WORD FileOpenTemplateId = 32512;
}

FileOpenDialog::FileOpenDialog(WindowObject* parent, char* fileName, std::size_t size)
    : Dialog(parent, plat::MAKEINTRESOURCE(FileOpenTemplateId)), fileName_(fileName), size_(size) {}

int FileOpenDialog::Execute() {
    const plat::HWND owner = Parent() != nullptr ? Parent()->Handle() : plat::HWND();
    // Any result but IDOK, failures included, becomes IDCANCEL.
    return plat::RunFileOpenDialog(owner, fileName_, size_) == plat::IDOK ? plat::IDOK : plat::IDCANCEL;
}

}  // namespace fw
