#pragma once
// The Page Layout dialog ("ORB_Dlg2"): edits a copy of the page settings (margins in inches,
// the page decorations, tab size, header and footer) and hands the copy back to the settings
// it was given on Ok only.

#include "dialogs/margin_number.h"
#include "framework/dialog.h"
#include "settings/listing_settings.h"

#include <cstddef>
#include <cstdint>

class PageLayoutDialog : public fw::Dialog {
public:
    /// settings outlives the dialog.
    PageLayoutDialog(fw::WindowObject* parent, ListingSettings& settings, const char* resourceName = "ORB_Dlg2");

    void SetupWindow() override;

    // Responses.
    /// Button 601, whatever its notification: the focused edit is taken as if it lost the
    /// focus; then, unless a margin is negative or the tab size below 1 (told in a box, the
    /// dialog staying open on that edit), the copy goes back and the dialog ends with 1.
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

private:
    void TakeFocusedEdit();
    bool EntriesAreUsable();
    /// Tells the user text and puts the caret back in edit id, all selected; false.
    bool RefuseEntry(int id, const char* text);

    ListingSettings& settings_;
};
