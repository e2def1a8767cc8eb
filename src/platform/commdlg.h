#pragma once
// Common dialogs: the file-open dialog. Implemented on a non-native QFileDialog
// (user/file_open_dialog.cpp); its test hook is in platform/testing.h.

#include "platform/types.h"

#include <climits>
#include <cstddef>

namespace plat {

/// Room for any path the system allows, NUL included.
inline constexpr std::size_t PATH_BUFFER_SIZE = PATH_MAX;

/// Runs the modal "File Open" dialog (all files) over owner. buffer holds, on entry, a
/// filter or a path such as "*.*" or "/home/me/*.txt" (its folder is where the dialog
/// starts; the name part is never taken as the answer). Returns IDOK with the chosen existing
/// file's full path in buffer, exactly as the file system spells it, or IDCANCEL with buffer
/// unchanged (also when buffer is null or size 0). A path that does not fit in size bytes is
/// refused with a message and the dialog shown again.
int RunFileOpenDialog(HWND owner, char* buffer, std::size_t size);

}  // namespace plat
