#pragma once
// The two requests the Print Control dialog sends to the window it belongs to.

#include "platform/types.h"

/// Sent by the Print Control dialog's Change button as WM_COMMAND(105, 0); in no menu.
inline constexpr int CM_CHANGEPRINTER = 105;

/// Sent by the Print Control dialog's OK button: run the print job now.
inline constexpr plat::UINT WM_PRINTNOW = plat::WM_USER + 0x323;
