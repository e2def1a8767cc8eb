#pragma once
// The Printer Font Selection dialog ("ORB_Dlg4"): face, size and style picked from the
// printer font catalogue. Every pick goes into the main window's font choice at once, so
// OK and Cancel only close the box.

#include "framework/dialog.h"

#include <cstddef>
#include <cstdint>

/// A size text holds at most 5 characters.
inline constexpr std::size_t SizeTextSize = 6;

/// Points right-justified in 3 columns, cut to 5 characters: 6 -> "  6", 100 -> "100".
/// With the leading blanks, text order is numeric order for 0 .. 999.
void FormatSizeText(int points, char (&text)[SizeTextSize]);

class FontSelectDialog : public fw::Dialog {
public:
    explicit FontSelectDialog(fw::WindowObject* parent, const char* resourceName = "ORB_Dlg4");

    void SetupWindow() override;

    /// Refills the size list for the face GetFaceIndex names.
    virtual void FillSizes();

    // Responses.
    void PickFace(fw::Message& message);
    void PickSize(fw::Message& message);
    void PickStyle(fw::Message& message);

    static const fw::ResponseTable Responses;

protected:
    const fw::ResponseTable& GetResponseTable() const override { return Responses; }
};
