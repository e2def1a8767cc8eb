/*
 * Turns menu commands, toolbar buttons and window messages into responses through one table, over
 * the document, font catalogue and settings that the window holds. The constructor builds the
 * child objects and loads fonts, then settings; SetupWindow finishes what needs a window handle
 * and posts the start file's message. Dialogs change the shared settings, and the responses that
 * run them mark the change, which the destructor uses to decide on saving. A changed printer makes
 * the catalogue stale, so the font choice is then either carried over or reset.
 */
#include "app/orb_window.h"

#include "app/about_dialog.h"
#include "app/info_panel_text.h"
#include "app/open_document.h"
#include "controls/bitmap_button.h"
#include "controls/panel_3d.h"
#include "dialogs/font_select_dialog.h"
#include "dialogs/page_layout_dialog.h"
#include "document/line_list.h"
#include "framework/application.h"
#include "framework/control.h"
#include "framework/dialog.h"
#include "framework/owned_handle.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "printing/listing_printer.h"
#include "printing/print_control_dialog.h"
#include "printing/printer_font_list.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

OrbWindow* AppMainWindow = nullptr;

namespace {

/// The strip keeps this width however wide the window is.
constexpr int ToolbarStripWidth = 1024;

plat::HBRUSH MakePatternBrush(const char* bitmapName) {
    // The brush keeps its own copy of the pattern.
    const fw::OwnedBitmap bitmap(plat::LoadBitmap(plat::GetProgramInstance(), bitmapName));
    return plat::CreatePatternBrush(bitmap);
}

/// WIN.INI's device= entry as it stands.
std::string CurrentDeviceEntry() {
    std::string entry(DeviceNameSize + DeviceFieldSize + PortFieldSize + 3, '\0');
    const int length = plat::GetProfileString("windows", "device", "", entry.data(), static_cast<int>(entry.size()));
    // GetProfileString returns the length without the terminator. Cutting to it drops the zeros
    // that padded the buffer, so two entries can be compared with ==.
    entry.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    return entry;
}

/// The window is already gone when its settings are saved, so the box has no owner.
void ReportSettingsNotSaved(int error) {
    std::string folder;
    plat::PrepareWindowsDirectory(&folder);
    // The fixed words take 48 bytes, so beside a folder of PATH_MAX - 1 bytes the reason still has
    // 112. snprintf cuts a longer text and keeps it terminated.
    char text[PATH_MAX + 160];
    std::snprintf(text, sizeof text, "The settings could not be saved to ORB.INI in %s: %s", folder.c_str(),
                  std::strerror(error));
    plat::MessageBox(plat::HWND(), text, "Error", plat::MB_ICONEXCLAMATION | plat::MB_OK);
}

}  // namespace

// Joins each message, control id and menu command to its method, with the base window's table
// linked in. A new response needs an entry here besides its declaration.
const fw::ResponseTable OrbWindow::Responses{
    &fw::Window::Responses,
    {
        {fw::MessageKey(plat::WM_DRAWITEM), fw::Respond<&OrbWindow::DrawToolbarButton>},
        {fw::MessageKey(plat::WM_SIZE), fw::Respond<&OrbWindow::LayoutViewPane>},
        {fw::ControlKey(ID_PRINTBUTTON), fw::Respond<&OrbWindow::ShowPrintControl>},
        {fw::ControlKey(ID_OPENBUTTON), fw::Respond<&OrbWindow::OpenDocument>},
        {fw::ControlKey(ID_PAGESETUPBUTTON), fw::Respond<&OrbWindow::ShowPageLayout>},
        {fw::ControlKey(ID_FONTBUTTON), fw::Respond<&OrbWindow::ShowFontSelection>},
        {fw::ControlKey(ID_EXITBUTTON), fw::Respond<&OrbWindow::ExitProgram>},
        {fw::MessageKey(WM_PRINTNOW), fw::Respond<&OrbWindow::PrintDocument>},
        {fw::MessageKey(plat::WM_SYSCOMMAND), fw::Respond<&OrbWindow::SystemCommand>},
        // A menu command runs its button's response with the same record.
        {fw::CommandKey(CM_FILEOPEN), fw::Respond<&OrbWindow::OpenDocument>},
        {fw::CommandKey(CM_FILEPRINT), fw::Respond<&OrbWindow::ShowPrintControl>},
        {fw::CommandKey(CM_FILEPREVIEW), fw::Respond<&OrbWindow::ShowPrintPreview>},
        {fw::CommandKey(CM_PAGESETUP), fw::Respond<&OrbWindow::ShowPageLayout>},
        {fw::CommandKey(CM_EXIT), fw::Respond<&OrbWindow::ExitProgram>},
        {fw::CommandKey(CM_FONT), fw::Respond<&OrbWindow::ShowFontSelection>},
        {fw::CommandKey(CM_CHANGEPRINTER), fw::Respond<&OrbWindow::ChangePrinter>},
        {fw::MessageKey(WM_OPENATSTART), fw::Respond<&OrbWindow::OpenStartFile>},
    }};

// Works without a window handle: it fills Attr, makes the child objects and loads the state.
// Whatever needs Handle() waits for SetupWindow.
OrbWindow::OrbWindow(fw::WindowObject* parent, const char* title) : fw::Window(parent, title) {
    Attr.Menu = plat::LoadMenu(plat::GetProgramInstance(), "ORB_Menu");
    Attr.X = 20;
    Attr.Y = 25;
    Attr.Width = 595;
    Attr.Height = 260;

    // Made in this order, which is also their order among the window's children.
    OpenButton = fw::MakeChild<BitmapButton>(this, ID_OPENBUTTON, "File Open", 0, 0, 50, ToolbarHeight,
                                             fw::DefaultButton::No, "ORB_Bn2");
    // Each button starts where the one before it ends: 50, then 50 + 100 = 150, 200 and 250.
    // Changing one width therefore moves all that follow. The row ends at 300, and the panels
    // start at 315.
    PageSetupButton = fw::MakeChild<BitmapButton>(this, ID_PAGESETUPBUTTON, "Page Setup", 50, 0, 100, ToolbarHeight,
                                                  fw::DefaultButton::No, "ORB_Bn3");
    FontButton = fw::MakeChild<BitmapButton>(this, ID_FONTBUTTON, "Font", 150, 0, 50, ToolbarHeight,
                                             fw::DefaultButton::No, "ORB_Bn4");
    PrintButton = fw::MakeChild<BitmapButton>(this, ID_PRINTBUTTON, "Print", 200, 0, 50, ToolbarHeight,
                                              fw::DefaultButton::No, "ORB_Bn1");
    ExitButton = fw::MakeChild<BitmapButton>(this, ID_EXITBUTTON, "Exit", 250, 0, 50, ToolbarHeight,
                                             fw::DefaultButton::No, "ORB_Bn5");

    const plat::UINT panelFormat = plat::DT_CENTER | plat::DT_VCENTER;
    // The two panels are stacked inside the strip's height of 50: this one covers 3 to 23, the
    // next 26 to 46.
    FilePanel = fw::MakeChild<TextPanel3D>(this, ID_FILEPANEL, "", 315, 3, 240, 20, PanelSunken, panelFormat);
    CountsPanel = fw::MakeChild<TextPanel3D>(this, ID_COUNTSPANEL, "", 315, 26, 240, 20, PanelSunken, panelFormat);

    FaceIndex = NoFaceChosen;
    FontSize = 10;
    FontList = std::make_unique<PrinterFontList>();
    // The catalogue has to be filled before LoadSettings below, because the saved face is looked
    // up in it by name.
    LoadPrinterFonts();

    // Made with no size; the WM_SIZE response gives it its place once it has a handle.
    ViewPane = fw::MakeChild<fw::Edit>(this, ID_VIEWPANE, "", 0, 0, 0, 0, 0, fw::EditLines::Multi);
    // Keeps the selection visible while another control has the focus. The style must be set
    // before the control's window is created.
    ViewPane->Attr.Style |= plat::ES_NOHIDESEL;

    Lines = std::make_unique<LineList>();
    FileSize = 0;
    FileName[0] = '\0';

    // These defaults must come before LoadSettings; set after it, they would overwrite what it
    // read.
    MarginL = MarginR = MarginT = MarginB = 0;
    ShowRuler = ShowFName = ShowDTStamp = ShowPageNum = ShowLineNum = 1;
    UseCCB = 0;
    WrapLines = 1;
    Header[0] = '\0';
    Footer[0] = '\0';
    Normal = 1;
    Bold = 0;
    Italic = 0;
    TabSize = 2;

    LoadSettings();
    // Cleared after loading, so that only a later change leads the destructor to save.
    SettingsChanged = false;

    Brush1.Reset(MakePatternBrush("ORB_Brush1"));
    Brush2.Reset(MakePatternBrush("ORB_Brush2"));
}

// Saving comes first, while the catalogue and the document still exist. It needs both a chosen
// face and a marked change: without a face, a changed page layout is not written. Inside a
// destructor the virtual call reaches this class's own SaveSettings, not an override.
OrbWindow::~OrbWindow() {
    if (FaceIndex != NoFaceChosen && SettingsChanged) {
        if (const int error = SaveSettings()) {
            ReportSettingsNotSaved(error);
        }
    }
    FontList.reset();
    Lines.reset();
    // ViewPane is not listed here and stays with the child list that owns it.
    fw::WindowObject* const controls[] = {PrintButton, OpenButton, PageSetupButton, FontButton,
                                          ExitButton,  FilePanel,  CountsPanel};
    for (fw::WindowObject* control : controls) {
        if (control != nullptr) {
            DeleteChild(control);
        }
    }
    PrintButton = OpenButton = PageSetupButton = FontButton = ExitButton = nullptr;
    FilePanel = CountsPanel = nullptr;
    Brush1.Reset();
    Brush2.Reset();
    // Nothing may reach a window that is going away through the program-wide pointer.
    if (AppMainWindow == this) {
        AppMainWindow = nullptr;
    }
}

void OrbWindow::SetupWindow() {
    fw::Window::SetupWindow();
    const plat::HICON icon = plat::LoadIcon(plat::GetProgramInstance(), "ORB_Icon");
    plat::SetClassWord(Handle(), plat::GCW_HICON, icon.Value);

    // FALSE asks for this window's own copy of the system menu, so the added entries appear
    // nowhere else. Their ids come back as WM_SYSCOMMAND and are answered in SystemCommand.
    const plat::HMENU systemMenu = plat::GetSystemMenu(Handle(), plat::FALSE);
    plat::AppendMenu(systemMenu, plat::MF_SEPARATOR, 0, nullptr);
    plat::AppendMenu(systemMenu, plat::MF_STRING, IDM_CONTROLPANEL, "Run &Control Panel...");
    plat::AppendMenu(systemMenu, plat::MF_STRING, IDM_ABOUT, "&About...");

    if (ViewPane != nullptr) {
        // A stock font is never deleted by its user, so nothing has to keep or free it. Its fixed
        // pitch keeps columns of text aligned.
        ViewPane->Send(plat::WM_SETFONT, plat::GetStockObject(plat::OEM_FIXED_FONT).Value, plat::TRUE);
    }
    UpdateInfoPanels();
    if (!startFile_.empty()) {
        // Posted: the file is read once the window is on the screen, as after File Open.
        plat::PostMessage(Handle(), WM_OPENATSTART, 0, 0);
    }
}

// A null path counts as no file, and SetupWindow then posts nothing.
void OrbWindow::OpenAtStart(const char* path) { startFile_ = path != nullptr ? path : ""; }

void OrbWindow::OpenStartFile(fw::Message& /*msg*/) {
    const std::string path = std::move(startFile_);
    // A moved-from string has no guaranteed content, so it is emptied explicitly. As this happens
    // before the load, a second WM_OPENATSTART finds no path and does nothing.
    startFile_.clear();
    if (!path.empty()) {
        OpenNamedDocument(*this, path.c_str());
    }
}

void OrbWindow::Paint(plat::HDC dc, const plat::PAINTSTRUCT& /*paint*/) { PaintToolbarStrip(dc); }

void OrbWindow::PaintToolbarStrip(plat::HDC dc) {
    // The pen is declared before the selections because locals are destroyed in reverse order: the
    // old pen is back in the DC before this one is deleted. GDI objects must not be deleted while
    // selected.
    const fw::OwnedPen pen(plat::CreatePen(plat::PS_SOLID, 1, plat::RGB(0, 0, 0)));
    fw::ScopedSelect<plat::HBRUSH> brush(dc, plat::GetStockBrush(plat::LTGRAY_BRUSH));
    fw::ScopedSelect<plat::HPEN> outline(dc, pen);
    plat::Rectangle(dc, 0, 0, ToolbarStripWidth, ToolbarHeight);
}

void OrbWindow::UpdateInfoPanels() {
    // The panels draw in the system font; a text is measured in it before it is shown, so
    // nothing is cut at either end.
    const fw::OwnedDC measuring(plat::CreateCompatibleDC(plat::HDC{}));
    const fw::ScopedSelect<plat::HFONT> systemFont(measuring.Get(), plat::GetStockFont(plat::SYSTEM_FONT));
    // Makes a width test for one panel. The text functions call it with candidate texts. The
    // extent packs width and height: a low word of 180 and a high word of 16 mean 180 pixels wide,
    // and only the width is compared.
    const auto fitsIn = [&](const TextPanel3D& panel) {
        return [&measuring, &panel](const std::string& text) {
            const plat::DWORD extent =
                plat::GetTextExtent(measuring.Get(), text.c_str(), static_cast<int>(text.size()));
            return plat::LOWORD(extent) <= panel.TextAreaWidth();
        };
    };
    // One less than PanelTextSize leaves room for the terminator.
    FilePanel->SetText(FilePanelText(FileName, PanelTextSize - 1, fitsIn(*FilePanel)).c_str());
    CountsPanel->SetText(
        CountsPanelText(Lines != nullptr ? Lines->Count() : 0, FileSize, fitsIn(*CountsPanel)).c_str());
}

// Gives null for an id that is not a toolbar button, which callers must check.
BitmapButton* OrbWindow::ToolbarButton(int id) const {
    switch (id) {
    case ID_PRINTBUTTON: return PrintButton;
    case ID_OPENBUTTON: return OpenButton;
    case ID_PAGESETUPBUTTON: return PageSetupButton;
    case ID_FONTBUTTON: return FontButton;
    case ID_EXITBUTTON: return ExitButton;
    default: return nullptr;
    }
}

// Windows sends WM_DRAWITEM to the parent of an owner-drawn button, so the window looks up the
// button by its id and passes the whole message on. The structure behind LParam is valid only
// while the message is handled.
void OrbWindow::DrawToolbarButton(fw::Message& msg) {
    const auto* dis = reinterpret_cast<const plat::DRAWITEMSTRUCT*>(msg.LParam);
    if (dis == nullptr || dis->CtlType != plat::ODT_BUTTON) {
        return;
    }
    if (BitmapButton* button = ToolbarButton(static_cast<int>(dis->CtlID))) {
        button->DrawItem(msg);
    }
}

// WM_SIZE packs the new client width in the low word of LParam and the height in the high word.
void OrbWindow::LayoutViewPane(fw::Message& msg) { PlaceViewPane(plat::LOWORD(msg.LParam), plat::HIWORD(msg.LParam)); }

void OrbWindow::PlaceViewPane(int clientWidth, int clientHeight) {
    // A size message can arrive before the pane has its window; there is nothing to place then.
    if (ViewPane != nullptr && ViewPane->Handle()) {
        // For a client area of 600 by 300 the pane goes to x -1, y 50, with width 601 and height
        // 250, so its right edge still meets the client edge at 600. SWP_NOZORDER makes the empty
        // second argument irrelevant.
        plat::SetWindowPos(ViewPane->Handle(), plat::HWND(), -1, ToolbarHeight, clientWidth + 1,
                           clientHeight - ToolbarHeight, plat::SWP_NOZORDER);
    }
}

void OrbWindow::Alert(const char* text) const {
    plat::MessageBox(Handle(), text, "Alert", plat::MB_ICONEXCLAMATION | plat::MB_OK);
}

void OrbWindow::ShowPrintControl(fw::Message& /*msg*/) {
    // The callback holds a bare pointer to this window, so it must not be called after the window
    // is gone.
    fw::ExecDialog(std::make_unique<PrintControlDialog>(this, "ORB_Dlg3", [this] { ResetFontChoice(); }));
}

void OrbWindow::ShowPageLayout(fw::Message& /*msg*/) {
    fw::ExecDialog(std::make_unique<PageLayoutDialog>(this, Settings));
    if (ViewPane != nullptr && ViewPane->Handle()) {
        plat::InvalidateRect(ViewPane->Handle(), nullptr, plat::TRUE);
    }
    // The dialog's result is not read, so closing it in any way counts as a change.
    SettingsChanged = true;
}

void OrbWindow::ShowFontSelection(fw::Message& /*msg*/) {
    // ResetFontChoice leaves the catalogue empty, so it is refilled here, from whichever printer
    // is current by now, before the dialog lists its faces.
    if (FontList->Count() == 0) {
        LoadPrinterFonts();
    }
    fw::ExecDialog(std::make_unique<FontSelectDialog>(this, Settings, *FontList));
    if (FaceIndex == NoFaceChosen) {
        Alert("Please select a font size");
    } else {
        SettingsChanged = true;
    }
}

void OrbWindow::ExitProgram(fw::Message& /*msg*/) {
    // The same path as the system menu's Close; this object is gone afterwards.
    CloseWindow();
}

void OrbWindow::ChangePrinter(fw::Message& /*msg*/) {
    // SelectPrinter's outcome is not taken from the call; a change is found by comparing the
    // device entry before and after it.
    const std::string before = CurrentDeviceEntry();
    {
        ListingPrinter printer;
        printer.SelectPrinter(this);
    }
    // Cancel, or the printer that was current, leaves the font choice as it was.
    if (CurrentDeviceEntry() != before) {
        // The new printer is known at this point, so the chosen face can be looked up again by
        // name instead of being dropped outright.
        FollowPrinterChange();
    }
}

void OrbWindow::SystemCommand(fw::Message& msg) {
    switch (msg.WParam) {
    case IDM_ABOUT: fw::ExecDialog(std::make_unique<AboutDialog>(this)); return;
    case IDM_CONTROLPANEL:
        // Started, not waited for: the printer may change at any time from now on.
        if (plat::WinExec("Control", plat::SW_SHOWNORMAL) < 32) {
            Alert(
                "No printer settings tool was found. Install the package system-config-printer to set "
                "up printers.");
        }
        // The tool may still be running, so comparing entries as ChangePrinter does would prove
        // nothing. The choice is reset at once, even when the tool did not start.
        ResetFontChoice();
        return;
    // Close, Move, Size and the other standard entries arrive here too and would stop working if
    // they were not passed on.
    default: DefaultProcessing(msg); return;
    }
}

// Refills the existing catalogue object, so FontList must be set first, as the constructor does.
void OrbWindow::LoadPrinterFonts() { BuildFromCurrentPrinter(*FontList); }

std::int16_t OrbWindow::GetFaceIndex() { return FaceIndex; }

// The index refers to the current FontList, or is NoFaceChosen, and loses its meaning when the
// catalogue is rebuilt. Like the other setters here, this leaves SettingsChanged alone; the
// responses that run the dialogs set it.
void OrbWindow::SetFaceIndex(std::int16_t index) { FaceIndex = index; }

void OrbWindow::SetFontSize(std::int16_t size) { FontSize = size; }

void OrbWindow::SetFontStyle(std::int16_t normal, std::int16_t bold, std::int16_t italic) {
    Normal = normal;
    Bold = bold;
    Italic = italic;
}

// Hands out a copy: editing it changes nothing in the window until it comes back through
// SetPageFormat.
void OrbWindow::GetPageFormat(PageFormat& format) { format = Settings.Format; }

void OrbWindow::SetPageFormat(const PageFormat& format) {
    // Header and Footer are references into Settings.Format, so the terminators below go into the
    // copy just stored and the caller's record stays untouched. Through a reference to an array,
    // sizeof gives the full array size, not that of a pointer.
    Settings.Format = format;
    // A record filled without its terminator still leaves terminated buffers here.
    Header[sizeof Header - 1] = '\0';
    Footer[sizeof Footer - 1] = '\0';
}

void OrbWindow::GetMargins(PageMargins& margins) { margins = Settings.Margins; }

void OrbWindow::SetMargins(const PageMargins& margins) { Settings.Margins = margins; }

std::int16_t OrbWindow::GetTabSize() { return TabSize; }

void OrbWindow::SetTabSize(std::int16_t size) { TabSize = size; }
