#pragma once
// Dialog templates: the text format of resources/dialogs/<name>.dlg and its parser.
//
//   dialog  <x> <y> <width> <height>          position and client size in dialog units
//   style   <style names...>                  e.g. WS_POPUP WS_CAPTION DS_MODALFRAME
//   caption "<text>"
//   font    <points> "<face>"                 optional; "System" is the system font
//   control <id> <class> <x> <y> <width> <height> "<text>" <style names...>
//
// Every control is WS_CHILD | WS_VISIBLE; the names list its further styles. Lines that
// start with # are comments; texts are in double quotes with \" and \\ as escapes.

#include "platform/types.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat::detail {

struct DialogControl {
    int id = 0;
    std::string className;
    DWORD style = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::string text;
};

struct DialogFont {
    int points = 0;
    std::string face;
};

struct DialogTemplate {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    DWORD style = 0;
    std::string caption;
    std::optional<DialogFont> font;
    std::vector<DialogControl> controls;
};

struct DialogParse {
    std::optional<DialogTemplate> dialog;
    std::string error;  // "line <n>: ..." when dialog is empty
};

DialogParse ParseDialogTemplate(std::string_view text);

/// The value of a style constant by its name (WS_TABSTOP, BS_DEFPUSHBUTTON, ...).
std::optional<DWORD> StyleNamed(std::string_view name);

}  // namespace plat::detail
