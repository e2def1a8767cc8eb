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
    int Id = 0;
    std::string ClassName;
    DWORD Style = 0;
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    std::string Text;
};

struct DialogFont {
    int Points = 0;
    std::string Face;
};

struct DialogTemplate {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    DWORD Style = 0;
    std::string Caption;
    std::optional<DialogFont> Font;
    std::vector<DialogControl> Controls;
};

struct DialogParse {
    std::optional<DialogTemplate> Dialog;
    std::string Error;  // "line <n>: ..." when dialog is empty
};

DialogParse ParseDialogTemplate(std::string_view text);

/// The value of a style constant by its name (WS_TABSTOP, BS_DEFPUSHBUTTON, ...).
std::optional<DWORD> StyleNamed(std::string_view name);

}  // namespace plat::detail
