#pragma once
// The standard file-open dialog as a dialog object, run with fw::ExecDialog.

#include "framework/dialog.h"

#include <cstddef>

namespace fw {

/// Execute returns 1 (IDOK) with the chosen file's path in the buffer, exactly as the file
/// system spells it, or 2 (IDCANCEL) with the buffer unchanged. The buffer's text when the
/// dialog opens (such as "*.*") is a filter, not a name; give it plat::PATH_BUFFER_SIZE bytes
/// so that any path fits.
class FileOpenDialog : public Dialog {
public:
    FileOpenDialog(WindowObject* parent, char* fileName, std::size_t size);

    int Execute() override;

private:
    char* fileName_;
    std::size_t size_;
};

}  // namespace fw
