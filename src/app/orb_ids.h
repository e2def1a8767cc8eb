#pragma once
// Ids shared by the main window, its menu "ORB_Menu", its controls and the dialogs that talk
// back to it.

#include "app/orb_menu_ids.h"
#include "platform/types.h"
#include "printing/print_requests.h"

#include <cstdint>

/// Posted by the main window to itself when the program was started with a file to open.
inline constexpr plat::UINT WM_OPENATSTART = plat::WM_USER + 0x324;

// Child controls of the main window.
inline constexpr int ID_VIEWPANE = 200;
inline constexpr int ID_PRINTBUTTON = 201;
inline constexpr int ID_OPENBUTTON = 202;
inline constexpr int ID_PAGESETUPBUTTON = 203;
inline constexpr int ID_FONTBUTTON = 204;
inline constexpr int ID_EXITBUTTON = 205;
inline constexpr int ID_FILEPANEL = 401;
inline constexpr int ID_COUNTSPANEL = 402;

// Entries the main window appends to its system menu.
inline constexpr plat::UINT IDM_ABOUT = 801;
inline constexpr plat::UINT IDM_CONTROLPANEL = 802;
