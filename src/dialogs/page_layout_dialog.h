#pragma once
// The Page Layout dialog ("ORB_Dlg2"): edits a copy of the page settings (margins in inches,
// the page decorations, tab size, header and footer) and hands the copy back on Ok only.

#include "app/settings.h"
#include "framework/dialog.h"

#include <cstddef>
#include <cstdint>

/// A margin text holds at most 5 characters.
inline constexpr std::size_t MarginTextSize = 6;

/// Hundredths of an inch as inches with one decimal, halves away from zero: 75 -> "0.8",
/// -50 -> "-0.5". Right-justified in 3 columns, cut to 5 characters.
void FormatMarginText(std::int16_t hundredths, char (&text)[MarginTextSize]);

/// Reads a whole text as a real number (blanks first, a sign, digits with an optional
/// point, an exponent of -63 .. 63) and gives hundredths, rounded halves away from zero and
/// limited to -9999 .. 32767, the values a save keeps. Any other text gives 0.
std::int16_t ReadHundredths(const char* text);

/// Reads a whole text as an integer: blanks first, a sign, then decimal digits or $ and hex
/// digits; limited to -9999 .. 32767, the values a save keeps. Any other text gives 0.
std::int16_t ReadTabSize(const char* text);

class PageLayoutDialog : public fw::Dialog {
public:
    explicit PageLayoutDialog(fw::WindowObject* parent, const char* resourceName = "ORB_Dlg2");

    void SetupWindow() override;

    // Responses.
    /// Button 601, whatever its notification: the copy goes back and the dialog ends with 1.
    void AcceptLayout(fw::Message& message);
    void TakeMargin(fw::Message& message);
    void TakeTabSize(fw::Message& message);
    void TakeHeaderOrFooter(fw::Message& message);
    void TakeFlag(fw::Message& message);

    // The dialog's copy of the page settings.
    PageMargins Margins;
    PageFormat Format;
    std::int16_t TabSize = 0;

    static const fw::ResponseTable Responses;

protected:
    const fw::ResponseTable& GetResponseTable() const override { return Responses; }
};
