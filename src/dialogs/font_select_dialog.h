#pragma once
// The Printer Font Selection dialog ("ORB_Dlg4"): face, size and style picked from the
// printer font catalogue. Every pick goes into the font choice of the settings it was given
// at once, so OK and Cancel only close the box.

#include "framework/dialog.h"

#include <cstddef>
#include <cstdint>

class PrinterFontList;
struct ListingSettings;

/// A size text holds at most 5 characters.
inline constexpr std::size_t SizeTextSize = 6;

/// Points right-justified in 3 columns, cut to 5 characters: 6 -> "  6", 100 -> "100".
/// With the leading blanks, text order is numeric order for 0 .. 999.
void FormatSizeText(int points, char (&text)[SizeTextSize]);

class FontSelectDialog : public fw::Dialog {
public:
    /// Offers the faces of fonts and edits settings' font choice; both outlive the dialog.
    FontSelectDialog(fw::WindowObject* parent, ListingSettings& settings, PrinterFontList& fonts,
                     const char* resourceName = "ORB_Dlg4");

    void SetupWindow() override;

    /// Refills the size list for the face the font choice names.
    virtual void FillSizes();

    // Responses.
    void PickFace(fw::Message& message);
    void PickSize(fw::Message& message);
    void PickStyle(fw::Message& message);

    static const fw::ResponseTable Responses;

protected:
    const fw::ResponseTable& GetResponseTable() const override { return Responses; }

private:
    ListingSettings& settings_;
    PrinterFontList& fonts_;
};
