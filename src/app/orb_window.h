#pragma once
// The main window: toolbar, info panels and view pane; it owns the document, the printer
// font catalogue and the listing settings, and hands them to the parts that work on them
// (the dialogs, the load, the print job). Its fields name the parts' values.

#include "app/orb_ids.h"
#include "document/document.h"
#include "framework/owned_handle.h"
#include "framework/response_table.h"
#include "framework/window.h"
#include "platform/types.h"
#include "printing/print_listing.h"
#include "settings/listing_settings.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class BitmapButton;
class TextPanel3D;
class PrinterFontList;

namespace fw {
class Edit;
}  // namespace fw

namespace plat {
class PreviewPages;
}  // namespace plat

class OrbWindow : public fw::Window {
public:
    /// The program makes one, with no parent and the title "ORB".
    explicit OrbWindow(fw::WindowObject* parent = nullptr, const char* title = "ORB");
    ~OrbWindow() override;
    OrbWindow(const OrbWindow&) = delete;
    OrbWindow& operator=(const OrbWindow&) = delete;

    // Accessors, in their slot order.
    virtual void LoadPrinterFonts();
    virtual std::int16_t GetFaceIndex();
    virtual void SetFontSize(std::int16_t size);
    virtual void GetPageFormat(PageFormat& format);
    virtual void SetPageFormat(const PageFormat& format);
    virtual void GetMargins(PageMargins& margins);
    virtual void SetMargins(const PageMargins& margins);
    virtual std::int16_t GetTabSize();
    virtual void SetTabSize(std::int16_t size);
    virtual void LoadSettings();
    /// Writes every key to ORB.INI in one replace: 0, or the errno-style reason the old file
    /// was left as it was.
    virtual int SaveSettings();
    virtual void SetFontStyle(std::int16_t normal, std::int16_t bold, std::int16_t italic);
    void SetFaceIndex(std::int16_t index);

    /// Opens path as File Open would, once the window is up and the message loop runs.
    /// Called before the window is made.
    void OpenAtStart(const char* path);

    /// No face chosen, size 10, catalogue emptied: whenever the printer may have changed.
    void ResetFontChoice();
    /// After another printer became current: the catalogue is rebuilt from it and the chosen
    /// face found there by name, as at start-up, keeping its size when the face offers it
    /// and the style; no face there (or none chosen) resets the font choice.
    void FollowPrinterChange();
    /// Shows the file name and the line and byte counts in the two panels.
    void UpdateInfoPanels();
    /// Puts the view pane below the toolbar strip in a client area of that size; its left
    /// border falls just outside. A client lower than the strip gives a height of zero or
    /// less, passed on as it is.
    void PlaceViewPane(int clientWidth, int clientHeight);
    /// Tells the user text in the program's message box: caption "Alert", exclamation, OK.
    void Alert(const char* text) const;
    void Alert(const std::string& text) const { Alert(text.c_str()); }

    /// The toolbar strip's height; the buttons fill it and the view pane starts below it.
    static constexpr int ToolbarHeight = 50;

    // Responses (see the table in orb_window.cpp).
    void DrawToolbarButton(fw::Message& msg);
    void LayoutViewPane(fw::Message& msg);
    void ShowPrintControl(fw::Message& msg);
    void OpenDocument(fw::Message& msg);  // src/document/open_document.cpp
    void ShowPageLayout(fw::Message& msg);
    void ShowFontSelection(fw::Message& msg);
    void ExitProgram(fw::Message& msg);
    void PrintDocument(fw::Message& msg);  // the print job, on WM_PRINTNOW
    /// The print job itself (src/printing/print_document.cpp); PrintDocument runs it. With
    /// preview, the same job goes into those pages instead of the printer, and neither the
    /// document nor a setting changes.
    PrintOutcome PrintListing(plat::PreviewPages* preview = nullptr);
    /// Print Preview: the job's pages in the preview window; its Print button runs
    /// ShowPrintControl once the window is closed (src/printing/print_preview.cpp).
    void ShowPrintPreview(fw::Message& msg);
    void SystemCommand(fw::Message& msg);
    void ChangePrinter(fw::Message& msg);
    void OpenStartFile(fw::Message& msg);

    /// Hands ViewText to the view pane and lays it out; only OpenDocument calls it.
    void ShowViewText();  // src/document/open_document.cpp

    /// The open document and the listing settings; the fields below name their values.
    Document Doc;
    ListingSettings Settings;

    // Fields, in declaration order. Other parts of the program read them directly.
    // The controls are this window's children (fw::MakeChild): the window owns them through
    // its child list and the pointers here only name them.
    fw::Edit* ViewPane = nullptr;
    BitmapButton* PrintButton = nullptr;
    BitmapButton* OpenButton = nullptr;
    BitmapButton* PageSetupButton = nullptr;
    BitmapButton* FontButton = nullptr;
    BitmapButton* ExitButton = nullptr;
    char (&FileName)[FileNameSize] = Doc.Path;
    std::int32_t& FileSize = Doc.Size;
    TextPanel3D* FilePanel = nullptr;
    TextPanel3D* CountsPanel = nullptr;
    std::int16_t& FaceIndex = Settings.Font.FaceIndex;
    std::int16_t& FontSize = Settings.Font.FontSize;
    std::unique_ptr<LineList>& Lines = Doc.Lines;
    std::int16_t& MarginL = Settings.Margins.MarginL;
    std::int16_t& MarginT = Settings.Margins.MarginT;
    std::int16_t& MarginR = Settings.Margins.MarginR;
    std::int16_t& MarginB = Settings.Margins.MarginB;
    std::int16_t& ShowRuler = Settings.Format.ShowRuler;
    std::int16_t& ShowFName = Settings.Format.ShowFName;
    std::int16_t& ShowDTStamp = Settings.Format.ShowDTStamp;
    std::int16_t& ShowPageNum = Settings.Format.ShowPageNum;
    std::int16_t& ShowLineNum = Settings.Format.ShowLineNum;
    std::int16_t& UseCCB = Settings.Format.UseCCB;
    /// 1: a line wider than the page goes on under its text column; 0: it is cut.
    std::int16_t& WrapLines = Settings.Format.WrapLines;
    char (&Header)[PageTextSize] = Settings.Format.Header;
    char (&Footer)[PageTextSize] = Settings.Format.Footer;
    std::int16_t& Normal = Settings.Font.Normal;
    std::int16_t& Bold = Settings.Font.Bold;
    std::int16_t& Italic = Settings.Font.Italic;
    std::int16_t& TabSize = Settings.TabSize;
    std::unique_ptr<PrinterFontList> FontList;
    bool SettingsChanged = false;
    fw::OwnedBrush Brush1;
    fw::OwnedBrush Brush2;
    std::unique_ptr<char[]> ViewText;

    void SetupWindow() override;
    void Paint(plat::HDC dc, const plat::PAINTSTRUCT& paint) override;  // PaintToolbarStrip

    static const fw::ResponseTable Responses;

protected:
    const fw::ResponseTable& GetResponseTable() const override { return Responses; }

private:
    void PaintToolbarStrip(plat::HDC dc);
    BitmapButton* ToolbarButton(int id) const;

    /// The file named on the command line; empty once opened or when there was none.
    std::string startFile_;
};

/// The one main window, set when OrbApp makes it.
extern OrbWindow* AppMainWindow;
