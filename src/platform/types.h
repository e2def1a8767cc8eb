/*
 * Defines the vocabulary the platform layer shares with its callers: integer aliases, 16-bit
 * handles, packed message parameters, records and numeric constants, modelled on the classic
 * Windows API. A window procedure gets a handle, a message number and two parameters, and uses
 * LOWORD and HIWORD or a record pointer to unpack them. Handles and records start out zeroed,
 * where zero means none. Constants come in families that reuse the same numbers, so a value has
 * meaning only next to the message, field or function it belongs to.
 */
#pragma once
// Basic types of the platform API: typed handles, message parameters, records and
// constants with their classic names. Everything lives in namespace plat.

#include <cstdint>

namespace plat {

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using COLORREF = std::uint32_t;
using ATOM = std::uint16_t;

// BOOL is an int, so a callback may return a true value other than 1. Compare with FALSE, or test
// for nonzero, rather than for equality with TRUE.
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

/// A small typed handle: handles of different kinds do not mix. 0 means "none".
/// Values fit in 16 bits, so a handle can travel in the low word of an LPARAM.
template <class Tag>
struct Handle {
    // Starting at zero makes a handle declared without an initializer, such as the ones in the
    // records below, mean "none".
    std::uint16_t Value = 0;
    constexpr Handle() = default;
    // Explicit, so that a plain number is not taken for a handle by accident.
    constexpr explicit Handle(std::uint16_t v) : Value(v) {}
    // Explicit as well: if (handle) works, but a handle does not slip into arithmetic or into a
    // comparison with an integer.
    constexpr explicit operator bool() const { return Value != 0; }
    // Both sides carry the same Tag, so comparing an HWND with an HDC does not compile.
    friend constexpr bool operator==(Handle a, Handle b) { return a.Value == b.Value; }
    friend constexpr bool operator!=(Handle a, Handle b) { return a.Value != b.Value; }
};

using HWND = Handle<struct WindowTag>;
using HDC = Handle<struct DeviceContextTag>;
using HMENU = Handle<struct MenuTag>;
using HINSTANCE = Handle<struct InstanceTag>;
using HMODULE = HINSTANCE;
using HICON = Handle<struct IconTag>;
using HCURSOR = Handle<struct CursorTag>;

/// Drawing objects share one handle space so that a stock object can be any of them.
using HGDIOBJ = Handle<struct GdiObjectTag>;

// A handle to one kind of drawing object. It widens to HGDIOBJ by itself, while the way back needs
// a cast, because an HGDIOBJ does not record which kind it holds. A pen and a brush still do not
// convert into each other directly.
template <class Tag>
struct GdiHandle {
    std::uint16_t Value = 0;
    constexpr GdiHandle() = default;
    constexpr explicit GdiHandle(std::uint16_t v) : Value(v) {}
    // Takes over the number alone and checks nothing: HPEN(HGDIOBJ(7)) has Value 7 whatever object
    // 7 is. The caller must know the kind.
    constexpr explicit GdiHandle(HGDIOBJ o) : Value(o.Value) {}
    // Implicit on purpose: any pen, brush, font or bitmap can be passed where an HGDIOBJ is
    // expected, or compared with one.
    constexpr operator HGDIOBJ() const { return HGDIOBJ(Value); }
    constexpr explicit operator bool() const { return Value != 0; }
    friend constexpr bool operator==(GdiHandle a, GdiHandle b) { return a.Value == b.Value; }
    friend constexpr bool operator!=(GdiHandle a, GdiHandle b) { return a.Value != b.Value; }
};

using HPEN = GdiHandle<struct PenTag>;
using HBRUSH = GdiHandle<struct BrushTag>;
using HFONT = GdiHandle<struct FontTag>;
using HBITMAP = GdiHandle<struct BitmapTag>;

// Bits above the low 32 are ignored by this pair. The halves come back unsigned, so a signed
// coordinate needs a cast to a 16-bit signed type: -1 packed into the low word reads as 65535
// without it.
constexpr WORD LOWORD(LPARAM l) { return static_cast<WORD>(static_cast<std::uintptr_t>(l) & 0xFFFF); }
// The value becomes unsigned before the shift, so the sign of a negative LPARAM plays no part.
constexpr WORD HIWORD(LPARAM l) { return static_cast<WORD>((static_cast<std::uintptr_t>(l) >> 16) & 0xFFFF); }
// The high half is widened to DWORD before it moves; a WORD would promote to int, and 0x8000
// shifted by 16 does not fit there. MAKELPARAM(5, 2) is 0x00020005, from which LOWORD gives 5 and
// HIWORD gives 2.
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) {
    return static_cast<LPARAM>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16));
}
// Red sits in the lowest byte, the reverse of the usual RRGGBB notation: RGB(255, 128, 0) is
// 0x000080FF. Components are masked, not clamped, so 256 turns into 0.
constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

struct POINT {
    int x = 0;
    int y = 0;
};

struct SIZE {
    int cx = 0;
    int cy = 0;
};

// By the convention of the classic API right and bottom lie just outside the area, so the width is
// right - left with no 1 added.
struct RECT {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

/// Resource names are either text or a small integer id (MAKEINTRESOURCE).
inline const char* MAKEINTRESOURCE(WORD id) { return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(id)); }
// Has to be asked before a name is read as text, because an id is not an address that can be read.
// A null pointer also counts as an id, namely 0.
inline bool IS_INTRESOURCE(const char* name) { return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0; }

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = BOOL (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT, DWORD);
using FARPROC = void (*)();

// ---- Window messages ----
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETREDRAW = 0x000B;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_DRAWITEM = 0x002B;
inline constexpr UINT WM_SETFONT = 0x0030;
inline constexpr UINT WM_GETFONT = 0x0031;
// In the classic API this follows WM_DESTROY as the last message of a window, which makes it the
// place to release data kept for that window.
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_TIMER = 0x0113;
// One message covers the different control kinds; the receiver compares HIWORD(lParam) with the
// CTLCOLOR_ values to tell them apart.
inline constexpr UINT WM_CTLCOLOR = 0x0019;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
// Base for the messages private to a window class. The button, edit and list box messages count
// from here independently, so WM_USER + 1 is BM_SETCHECK, EM_SETSEL or LB_ADDSTRING depending on
// the window that receives it.
inline constexpr UINT WM_USER = 0x0400;

// WM_CTLCOLOR control types (high word of lParam)
inline constexpr WORD CTLCOLOR_MSGBOX = 0;
inline constexpr WORD CTLCOLOR_EDIT = 1;
inline constexpr WORD CTLCOLOR_LISTBOX = 2;
inline constexpr WORD CTLCOLOR_BTN = 3;
inline constexpr WORD CTLCOLOR_DLG = 4;
inline constexpr WORD CTLCOLOR_SCROLLBAR = 5;
inline constexpr WORD CTLCOLOR_STATIC = 6;

// WM_SIZE wParam
inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;

// WM_SYSCOMMAND ids of the system menu
inline constexpr UINT SC_SIZE = 0xF000;
// The low four bits of these ids are zero. The classic API reserves those bits in wParam for the
// system, so a handler masks with 0xFFF0 before it compares.
inline constexpr UINT SC_MOVE = 0xF010;
inline constexpr UINT SC_MINIMIZE = 0xF020;
inline constexpr UINT SC_MAXIMIZE = 0xF030;
inline constexpr UINT SC_CLOSE = 0xF060;
inline constexpr UINT SC_RESTORE = 0xF120;

// ---- Window styles ----
inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_MINIMIZE = 0x20000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_MAXIMIZE = 0x01000000;
// This is WS_BORDER | WS_DLGFRAME, two bits. A plain nonzero test is also true for a window with
// just a border; compare (style & WS_CAPTION) with WS_CAPTION.
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
// Same bit as WS_GROUP, and WS_MAXIMIZEBOX is the same as WS_TABSTOP. Whether the style belongs to
// a control in a dialog or to a framed window decides the reading.
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
// Adds up to 0x00CF0000. WS_OVERLAPPED contributes nothing, being zero, and cannot be tested for
// as a bit.
inline constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// The low 16 bits of a style belong to the window's class, so these bits mean this for dialogs
// only: 0x80 on an edit control is ES_AUTOHSCROLL.
inline constexpr DWORD DS_MODALFRAME = 0x80;
inline constexpr DWORD DS_SETFONT = 0x40;

// Button styles
inline constexpr DWORD BS_PUSHBUTTON = 0x00;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x01;
inline constexpr DWORD BS_CHECKBOX = 0x02;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x03;
inline constexpr DWORD BS_RADIOBUTTON = 0x04;
inline constexpr DWORD BS_3STATE = 0x05;
inline constexpr DWORD BS_AUTO3STATE = 0x06;
inline constexpr DWORD BS_GROUPBOX = 0x07;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x09;
inline constexpr DWORD BS_OWNERDRAW = 0x0B;
// The button kinds are numbers, not flags: BS_AUTOCHECKBOX (3) contains the bits of both
// BS_DEFPUSHBUTTON and BS_CHECKBOX. Mask the style with this first, then compare for equality.
inline constexpr DWORD BS_TYPEMASK = 0x0F;

// Edit styles
inline constexpr DWORD ES_LEFT = 0x0000;
// ES_LEFT is zero, so left alignment shows as neither this bit nor ES_RIGHT being set.
inline constexpr DWORD ES_CENTER = 0x0001;
inline constexpr DWORD ES_RIGHT = 0x0002;
inline constexpr DWORD ES_MULTILINE = 0x0004;
inline constexpr DWORD ES_UPPERCASE = 0x0008;
inline constexpr DWORD ES_LOWERCASE = 0x0010;
inline constexpr DWORD ES_PASSWORD = 0x0020;
inline constexpr DWORD ES_AUTOVSCROLL = 0x0040;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD ES_NOHIDESEL = 0x0100;
inline constexpr DWORD ES_READONLY = 0x0800;

// Static styles
inline constexpr DWORD SS_LEFT = 0x00;
inline constexpr DWORD SS_CENTER = 0x01;
inline constexpr DWORD SS_RIGHT = 0x02;
// Static kinds are numbers as well: this one equals SS_CENTER | SS_RIGHT, so a bit test for
// centred text would match an icon too.
inline constexpr DWORD SS_ICON = 0x03;

// List box styles
inline constexpr DWORD LBS_NOTIFY = 0x0001;
inline constexpr DWORD LBS_SORT = 0x0002;
inline constexpr DWORD LBS_NOREDRAW = 0x0004;
inline constexpr DWORD LBS_MULTIPLESEL = 0x0008;
// Combines LBS_NOTIFY and LBS_SORT with WS_VSCROLL and WS_BORDER: 0x1 + 0x2 + 0x00200000 +
// 0x00800000.
inline constexpr DWORD LBS_STANDARD = 0x00A00003;

// ---- Class styles and class words ----
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_DBLCLKS = 0x0008;
// The GCW_ and GWL_ indexes are negative because the classic API counts a window's or class's own
// extra bytes from 0 upward.
inline constexpr int GCW_HBRBACKGROUND = -10;
inline constexpr int GCW_HCURSOR = -12;
inline constexpr int GCW_HICON = -14;
inline constexpr int GWL_WNDPROC = -4;
inline constexpr int GWL_HINSTANCE = -6;
inline constexpr int GWL_HWNDPARENT = -8;
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWL_USERDATA = -21;
// The number is also GCW_HCURSOR's; the two are told apart by whether the class or the window is
// being asked.
inline constexpr int GWL_ID = -12;

// ---- Control messages and notifications ----
inline constexpr UINT BM_GETCHECK = WM_USER + 0;
inline constexpr UINT BM_SETCHECK = WM_USER + 1;
inline constexpr UINT BM_GETSTATE = WM_USER + 2;
inline constexpr UINT BM_SETSTATE = WM_USER + 3;
inline constexpr UINT BM_SETSTYLE = WM_USER + 4;
inline constexpr WORD BN_CLICKED = 0;
inline constexpr WORD BN_DOUBLECLICKED = 5;

inline constexpr UINT EM_GETSEL = WM_USER + 0;
inline constexpr UINT EM_SETSEL = WM_USER + 1;
inline constexpr UINT EM_GETLINECOUNT = WM_USER + 10;
inline constexpr UINT EM_LINESCROLL = WM_USER + 6;
inline constexpr UINT EM_LIMITTEXT = WM_USER + 21;
inline constexpr UINT EM_GETFIRSTVISIBLELINE = WM_USER + 30;
inline constexpr UINT EM_SETTABSTOPS = WM_USER + 27;
inline constexpr WORD EN_SETFOCUS = 0x0100;
inline constexpr WORD EN_KILLFOCUS = 0x0200;
inline constexpr WORD EN_CHANGE = 0x0300;

inline constexpr UINT LB_ADDSTRING = WM_USER + 1;
inline constexpr UINT LB_INSERTSTRING = WM_USER + 2;
inline constexpr UINT LB_DELETESTRING = WM_USER + 3;
inline constexpr UINT LB_RESETCONTENT = WM_USER + 5;
inline constexpr UINT LB_SETSEL = WM_USER + 6;
inline constexpr UINT LB_SETCURSEL = WM_USER + 7;
inline constexpr UINT LB_GETSEL = WM_USER + 8;
inline constexpr UINT LB_GETCURSEL = WM_USER + 9;
inline constexpr UINT LB_GETTEXT = WM_USER + 10;
inline constexpr UINT LB_GETTEXTLEN = WM_USER + 11;
inline constexpr UINT LB_GETCOUNT = WM_USER + 12;
inline constexpr UINT LB_SELECTSTRING = WM_USER + 13;
inline constexpr UINT LB_FINDSTRING = WM_USER + 16;
inline constexpr LRESULT LB_OKAY = 0;
// Kept in a signed LRESULT. Stored in a UINT it becomes a large positive index and a test for < 0
// never succeeds. Since 0 is both LB_OKAY and the first item's index, look for failure by
// comparing with the negative codes.
inline constexpr LRESULT LB_ERR = -1;
inline constexpr LRESULT LB_ERRSPACE = -2;
// The cast gives 0xFFFE. Compare it with another WORD: against a plain -2 the WORD is promoted to
// 65534 and the test fails.
inline constexpr WORD LBN_ERRSPACE = static_cast<WORD>(-2);
inline constexpr WORD LBN_SELCHANGE = 1;
inline constexpr WORD LBN_DBLCLK = 2;

// ---- Owner draw ----
inline constexpr UINT ODT_MENU = 1;
inline constexpr UINT ODT_LISTBOX = 2;
inline constexpr UINT ODT_COMBOBOX = 3;
inline constexpr UINT ODT_BUTTON = 4;
// ODA_ values, like the ODS_ ones after them, are single bits that may be combined, so test them
// with &; the ODT_ values are plain numbers to compare whole.
inline constexpr UINT ODA_DRAWENTIRE = 1;
inline constexpr UINT ODA_SELECT = 2;
inline constexpr UINT ODA_FOCUS = 4;
inline constexpr UINT ODS_SELECTED = 1;
inline constexpr UINT ODS_GRAYED = 2;
inline constexpr UINT ODS_DISABLED = 4;
inline constexpr UINT ODS_CHECKED = 8;
inline constexpr UINT ODS_FOCUS = 16;

// The record an owner-drawn control gets with WM_DRAWITEM in the classic API: which control and
// item, what has changed (itemAction), how the item should look now (itemState), and the device
// context and rectangle to draw in.
struct DRAWITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = 0;
    UINT itemState = 0;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    // Only 32 bits wide, so a pointer does not fit here in a 64-bit program; an index or id does.
    DWORD itemData = 0;
};

// ---- Dialog ids and message boxes ----
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// A message box type is one button set in the low digit plus one icon in the next. MB_OK is zero,
// so it is recognised by masking, not by testing a bit.
inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_OKCANCEL = 0x0001;
inline constexpr UINT MB_YESNO = 0x0004;
inline constexpr UINT MB_ICONHAND = 0x0010;
inline constexpr UINT MB_ICONQUESTION = 0x0020;
// Equals MB_ICONHAND | MB_ICONQUESTION, so icons too must be masked out and compared whole.
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;
inline constexpr UINT MB_ICONASTERISK = 0x0040;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;

// ---- ShowWindow, SetWindowPos, PeekMessage, menus ----
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_RESTORE = 9;

// The NO flags tell the classic SetWindowPos to ignore the matching arguments. Moving a window
// without touching its size or its place in the stack takes SWP_NOSIZE | SWP_NOZORDER, 0x0005.
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;

inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;

// MF_STRING, MF_ENABLED and MF_BYCOMMAND are zero: they are what a menu call means when the
// opposing flag, such as MF_GRAYED or MF_BYPOSITION, is absent.
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_BYPOSITION = 0x0400;

// Cursors and icons: LoadCursor/LoadIcon with a null instance and one of these ids.
inline const char* const IDC_ARROW = MAKEINTRESOURCE(32512);
// These are small numbers in pointer form and must not be dereferenced. They are const and not
// constexpr because the reinterpret_cast behind them is not allowed in a constant expression.
inline const char* const IDC_IBEAM = MAKEINTRESOURCE(32513);
inline const char* const IDC_WAIT = MAKEINTRESOURCE(32514);
// The same value as IDC_ARROW: only the choice of LoadIcon or LoadCursor decides which is meant.
inline const char* const IDI_APPLICATION = MAKEINTRESOURCE(32512);

// System colours
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_BTNFACE = 15;

struct MSG {
    HWND hwnd;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase = FALSE;
    RECT rcPaint;
};

struct WNDCLASS {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    // The 1 keeps colour index 0 apart from the null handle: COLOR_SCROLLBAR is passed as
    // HBRUSH(1), COLOR_WINDOW as HBRUSH(6).
    HBRUSH hbrBackground;  // a brush handle or a system colour index + 1
    // Being a resource name, this may be an id made with MAKEINTRESOURCE, so ask IS_INTRESOURCE
    // before reading it as text.
    const char* lpszMenuName = nullptr;
    const char* lpszClassName = nullptr;
};

// ---- Drawing ----
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_NULL = 5;

inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_RIGHT = 2;
// Contains TA_RIGHT's bit, just as TA_BASELINE (24) contains TA_BOTTOM's (8). Mask the horizontal
// part with 6 and the vertical part with 24, then compare: 30 is centred on the baseline.
inline constexpr UINT TA_CENTER = 6;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT TA_BOTTOM = 8;
inline constexpr UINT TA_BASELINE = 24;

inline constexpr UINT DT_TOP = 0x0000;
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
// In the classic DrawText this and DT_BOTTOM take effect only together with DT_SINGLELINE.
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_EXPANDTABS = 0x0040;
inline constexpr UINT DT_NOCLIP = 0x0100;
inline constexpr UINT DT_NOPREFIX = 0x0800;

inline constexpr DWORD SRCCOPY = 0x00CC0020;

// Stock objects
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int OEM_FIXED_FONT = 10;
inline constexpr int ANSI_FIXED_FONT = 11;
inline constexpr int ANSI_VAR_FONT = 12;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEVICE_DEFAULT_FONT = 14;
inline constexpr int SYSTEM_FIXED_FONT = 16;

// GetDeviceCaps
inline constexpr int DRIVERVERSION = 0;
inline constexpr int TECHNOLOGY = 2;
inline constexpr int HORZSIZE = 4;
inline constexpr int VERTSIZE = 6;
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int NUMCOLORS = 24;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
// An answer to the TECHNOLOGY query, unrelated to the text flags that share its prefix; its value
// is also DT_CENTER's.
inline constexpr int DT_RASDISPLAY = 1;
inline constexpr int DT_RASPRINTER = 2;

// Printer escapes and their failure codes
inline constexpr int NEWFRAME = 1;
inline constexpr int ABORTDOC = 2;
inline constexpr int SETABORTPROC = 9;
inline constexpr int STARTDOC = 10;
inline constexpr int ENDDOC = 11;
// The SP_ codes are negative, so the result of a printer escape has to stay in a signed type for
// the failure to be seen.
inline constexpr int SP_ERROR = -1;
inline constexpr int SP_APPABORT = -2;
inline constexpr int SP_USERABORT = -3;
inline constexpr int SP_OUTOFDISK = -4;

using ABORTPROC = BOOL (*)(HDC, int);

// Fonts
inline constexpr int LF_FACESIZE = 32;
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;
inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE SYMBOL_CHARSET = 2;
// DecodeText compares against this to choose code page 437. Any other value, SYMBOL_CHARSET
// included, gets code page 1252 when the text is not UTF-8.
inline constexpr BYTE OEM_CHARSET = 255;
inline constexpr BYTE DEFAULT_QUALITY = 0;
inline constexpr BYTE DRAFT_QUALITY = 1;
inline constexpr BYTE PROOF_QUALITY = 2;
inline constexpr BYTE DEFAULT_PITCH = 0;
// Pitch uses the low bits and family the high digit of one byte, so they combine with |: FF_MODERN
// | FIXED_PITCH is 0x31.
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE VARIABLE_PITCH = 2;
inline constexpr BYTE FF_DONTCARE = 0x00;
inline constexpr BYTE FF_ROMAN = 0x10;
inline constexpr BYTE FF_SWISS = 0x20;
// Equals FF_ROMAN | FF_SWISS; the family must be masked with 0xF0 and compared whole.
inline constexpr BYTE FF_MODERN = 0x30;
inline constexpr int RASTER_FONTTYPE = 0x0001;
inline constexpr int DEVICE_FONTTYPE = 0x0002;

/// The font description in its classic 50-byte layout.
#pragma pack(push, 1)
struct LOGFONT {
    // In the classic API a negative height asks for the size of the characters without internal
    // leading, a positive one for the whole cell, and 0 for a default. Ten points at 96 dots per
    // inch is -(10 * 96 / 72), or -13.
    std::int16_t lfHeight = 0;
    std::int16_t lfWidth = 0;
    std::int16_t lfEscapement = 0;
    std::int16_t lfOrientation = 0;
    std::int16_t lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    // Room for 31 bytes and the terminating NUL. CopyBoundedAtCharacter with LF_FACESIZE shortens
    // a longer name without splitting a UTF-8 character.
    char lfFaceName[LF_FACESIZE] = {};
};
#pragma pack(pop)
// Five 16-bit fields, eight bytes and the 32-byte name make 10 + 8 + 32 = 50. Adding or widening a
// field, or losing the packing, stops the build here.
static_assert(sizeof(LOGFONT) == 50, "LOGFONT keeps its classic layout");

// Unlike LOGFONT this is not packed: the first 25 bytes are followed by padding so that tmOverhang
// is aligned. Use it by its fields, not as a fixed byte layout.
struct TEXTMETRIC {
    std::int16_t tmHeight = 0;
    std::int16_t tmAscent = 0;
    std::int16_t tmDescent = 0;
    std::int16_t tmInternalLeading = 0;
    std::int16_t tmExternalLeading = 0;
    std::int16_t tmAveCharWidth = 0;
    std::int16_t tmMaxCharWidth = 0;
    std::int16_t tmWeight = 0;
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
    BYTE tmFirstChar = 0;
    BYTE tmLastChar = 0;
    BYTE tmDefaultChar = 0;
    BYTE tmBreakChar = 0;
    BYTE tmPitchAndFamily = 0;
    BYTE tmCharSet = 0;
    std::int16_t tmOverhang = 0;
    std::int16_t tmDigitizedAspectX = 0;
    std::int16_t tmDigitizedAspectY = 0;
};

struct BITMAP {
    int bmType = 0;
    int bmWidth = 0;
    int bmHeight = 0;
    // The distance in bytes from one row to the next. It can exceed what the pixels need because
    // rows are padded, so step by this and not by the width.
    int bmWidthBytes = 0;
    BYTE bmPlanes = 0;
    BYTE bmBitsPixel = 0;
    void* bmBits = nullptr;
};

/// EnumFonts callback: the LOGFONT and TEXTMETRIC of one font, its font type, and the
/// caller's data. Return 0 to stop the enumeration.
using FONTENUMPROC = int (*)(const LOGFONT*, const TEXTMETRIC*, int fontType, LPARAM data);

}  // namespace plat

// ---- Window layer additions ----
namespace plat {

/// What WM_CREATE's lParam points to: the arguments CreateWindow was given.
struct CREATESTRUCT {
    // Carries the creator's own pointer without its type, so the window procedure must cast it
    // back to exactly the type CreateWindow was given.
    void* lpCreateParams = nullptr;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    // Height comes before width, and y before x below. Initialising the record by position in the
    // usual x, y order would swap them.
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    DWORD style = 0;
    const char* lpszName = nullptr;
    const char* lpszClass = nullptr;
};

// The lowest 16-bit signed value, which keeps it clear of ordinary coordinates. Check for it
// before doing arithmetic on a position or size.
inline constexpr int CW_USEDEFAULT = -32768;

inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
/// The mouse wheel turned over a window: wParam's low word holds the MK_ keys held down, its
/// high word the turn as a signed count (WHEEL_DELTA a notch, away from the user positive);
/// lParam the pointer's place in the window's client.
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
// The turn must be read as signed: two notches toward the user are -240, which HIWORD returns as
// 0xFF10, or 65296, until it is cast to std::int16_t.
inline constexpr int WHEEL_DELTA = 120;
// The MK_ values are bits, so Shift and Control held together arrive as 0x000C.
inline constexpr WORD MK_SHIFT = 0x0004;
inline constexpr WORD MK_CONTROL = 0x0008;

inline constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
inline constexpr UINT MB_YESNOCANCEL = 0x0003;
inline constexpr UINT MB_RETRYCANCEL = 0x0005;
// Splits a message box type along with MB_ICONMASK: MB_YESNO | MB_ICONQUESTION is 0x0024, of which
// this keeps 4 and the icon mask 0x20.
inline constexpr UINT MB_TYPEMASK = 0x000F;
inline constexpr UINT MB_ICONMASK = 0x00F0;

// Virtual key codes carried by WM_KEYDOWN
inline constexpr WPARAM VK_BACK = 0x08;
inline constexpr WPARAM VK_TAB = 0x09;
inline constexpr WPARAM VK_RETURN = 0x0D;
inline constexpr WPARAM VK_ESCAPE = 0x1B;
inline constexpr WPARAM VK_SPACE = 0x20;
// VK_PRIOR is the Page Up key and VK_NEXT is Page Down.
inline constexpr WPARAM VK_PRIOR = 0x21;
inline constexpr WPARAM VK_NEXT = 0x22;
inline constexpr WPARAM VK_END = 0x23;
inline constexpr WPARAM VK_HOME = 0x24;
// Key codes are not characters: 0x25 is also '%' and VK_DELETE's 0x2E is also '.'. Compare them
// with the wParam of WM_KEYDOWN, not with that of WM_CHAR.
inline constexpr WPARAM VK_LEFT = 0x25;
inline constexpr WPARAM VK_UP = 0x26;
inline constexpr WPARAM VK_RIGHT = 0x27;
inline constexpr WPARAM VK_DOWN = 0x28;
inline constexpr WPARAM VK_DELETE = 0x2E;
inline constexpr WPARAM VK_F1 = 0x70;
// Function keys are numbered consecutively, so this is VK_F1 + 3.
inline constexpr WPARAM VK_F4 = 0x73;

// More system colours
inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_BACKGROUND = 1;
inline constexpr int COLOR_ACTIVECAPTION = 2;
inline constexpr int COLOR_INACTIVECAPTION = 3;
inline constexpr int COLOR_MENU = 4;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_MENUTEXT = 7;
inline constexpr int COLOR_CAPTIONTEXT = 9;
inline constexpr int COLOR_ACTIVEBORDER = 10;
inline constexpr int COLOR_INACTIVEBORDER = 11;
inline constexpr int COLOR_APPWORKSPACE = 12;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
// The COLOR_ indexes run from 0 to 20 with 19 left out, so a table indexed by them needs 21 slots
// and some answer for the gap.
inline constexpr int COLOR_BTNHIGHLIGHT = 20;

}  // namespace plat
