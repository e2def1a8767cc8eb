/*
 * Copies the page settings into members, lets the controls change those members, and writes them
 * back in AcceptLayout alone. Edits are read when they lose the focus and boxes when they are
 * clicked, by handlers the response table names. The order in AcceptLayout matters: the focused
 * edit is taken first, then the margins and tab size are checked, and the settings are written
 * last, so a refused entry leaves them untouched.
 */
#include "dialogs/page_layout_dialog.h"

#include "dialogs/margin_number.h"
#include "dialogs/page_layout_dialog_ids.h"
#include "platform/text.h"
#include "platform/user.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace {

using namespace PageLayoutIds;

/// The margin and tab-size edits are read with a limit of 5: at most 4 characters arrive.
constexpr int NumberTextLimit = 5;
/// Header and footer are read with a limit of 132: at most 131 characters arrive.
constexpr int PageTextLimit = 132;
// TakeHeaderOrFooter reads straight into the buffers of Format with this limit, so the build stops
// if the limit outgrows PageTextSize.
static_assert(PageTextLimit <= static_cast<int>(PageTextSize));

/// A margin's edit and the value the dialog holds for it.
struct MarginEdit {
    int Id;
    std::int16_t Value;
};

// The values are copied at the call, so later changes to the margins do not reach the array. Its
// order also decides which of several negative margins is reported.
std::array<MarginEdit, 4> MarginEdits(const PageMargins& margins) {
    return {{{MarginLEdit, margins.MarginL},
             {MarginREdit, margins.MarginR},
             {MarginTEdit, margins.MarginT},
             {MarginBEdit, margins.MarginB}}};
}

}  // namespace

// The keys name a control and no notification, so each Take handler filters the notification code
// itself.
const fw::ResponseTable PageLayoutDialog::Responses{
    &fw::Dialog::Responses,
    {
        {fw::ControlKey(OkButton), fw::Respond<&PageLayoutDialog::AcceptLayout>},
        {fw::ControlKey(MarginLEdit), fw::Respond<&PageLayoutDialog::TakeMargin>},
        {fw::ControlKey(MarginREdit), fw::Respond<&PageLayoutDialog::TakeMargin>},
        {fw::ControlKey(MarginTEdit), fw::Respond<&PageLayoutDialog::TakeMargin>},
        {fw::ControlKey(MarginBEdit), fw::Respond<&PageLayoutDialog::TakeMargin>},
        {fw::ControlKey(TabSizeEdit), fw::Respond<&PageLayoutDialog::TakeTabSize>},
        {fw::ControlKey(HeaderEdit), fw::Respond<&PageLayoutDialog::TakeHeaderOrFooter>},
        {fw::ControlKey(FooterEdit), fw::Respond<&PageLayoutDialog::TakeHeaderOrFooter>},
        {fw::ControlKey(RulerBox), fw::Respond<&PageLayoutDialog::TakeFlag>},
        {fw::ControlKey(FileNameBox), fw::Respond<&PageLayoutDialog::TakeFlag>},
        {fw::ControlKey(DateStampBox), fw::Respond<&PageLayoutDialog::TakeFlag>},
        {fw::ControlKey(PageNumBox), fw::Respond<&PageLayoutDialog::TakeFlag>},
        {fw::ControlKey(LineNumBox), fw::Respond<&PageLayoutDialog::TakeFlag>},
        {fw::ControlKey(CarriageControlBox), fw::Respond<&PageLayoutDialog::TakeFlag>},
        {fw::ControlKey(WrapLinesBox), fw::Respond<&PageLayoutDialog::TakeFlag>},
    }};

PageLayoutDialog::PageLayoutDialog(fw::WindowObject* parent, ListingSettings& settings, const char* resourceName)
    : fw::Dialog(parent, resourceName), settings_(settings) {}

void PageLayoutDialog::SetupWindow() {
    fw::Dialog::SetupWindow();
    Margins = settings_.Margins;
    Format = settings_.Format;
    TabSize = settings_.TabSize;

    const struct {
        int Id;
        std::int16_t Flag;
    } boxes[] = {{RulerBox, Format.ShowRuler},       {FileNameBox, Format.ShowFName},
                 {DateStampBox, Format.ShowDTStamp}, {PageNumBox, Format.ShowPageNum},
                 {LineNumBox, Format.ShowLineNum},   {CarriageControlBox, Format.UseCCB},
                 {WrapLinesBox, Format.WrapLines}};
    for (const auto& box : boxes) {
        // Setting a check by message raises no BN_CLICKED, so TakeFlag does not run during setup.
        SendItemMessage(box.Id, plat::BM_SETCHECK, static_cast<plat::WPARAM>(box.Flag));
    }

    const std::array<MarginEdit, 4> margins = MarginEdits(Margins);
    for (const auto& margin : margins) {
        char text[MarginTextSize];
        // The text is rounded to tenths, the member is not: 75 is shown as "0.8" while Margins
        // keeps 75 until TakeMargin reads the edit.
        FormatMarginText(margin.Value, text);
        SendItemMessage(margin.Id, plat::WM_SETTEXT, 0, reinterpret_cast<plat::LPARAM>(text));
    }

    char tabs[16];
    std::snprintf(tabs, sizeof tabs, "%d", TabSize);
    // Five characters and the NUL: 32767 fits whole, -10000 is one character too long.
    char tabText[6];
    plat::CopyBounded(tabText, sizeof tabText, tabs);
    SendItemMessage(TabSizeEdit, plat::WM_SETTEXT, 0, reinterpret_cast<plat::LPARAM>(tabText));

    // The current header and footer are shown, so Ok without retyping them keeps them.
    SendItemMessage(HeaderEdit, plat::WM_SETTEXT, 0, reinterpret_cast<plat::LPARAM>(Format.Header));
    SendItemMessage(FooterEdit, plat::WM_SETTEXT, 0, reinterpret_cast<plat::LPARAM>(Format.Footer));
}

void PageLayoutDialog::TakeFocusedEdit() {
    // Enter ends the dialog while the caret is still in an edit, before it loses the focus.
    const plat::HWND focus = plat::GetFocus();
    // The focus may be nowhere or in another window; just a direct child of this dialog can be one
    // of its edits.
    if (!focus || plat::GetParent(focus) != Handle()) {
        return;
    }
    const int id = plat::GetDlgCtrlID(focus);
    for (const int edit : {MarginLEdit, MarginREdit, MarginTEdit, MarginBEdit, TabSizeEdit, HeaderEdit, FooterEdit}) {
        if (id == edit) {
            // Sent and not posted, so the handler has stored the value before AcceptLayout checks
            // it. The layout is the 16-bit one: the id in wParam, the window handle and the
            // notification code in the two halves of lParam.
            plat::SendMessage(Handle(), plat::WM_COMMAND, static_cast<plat::WPARAM>(id),
                              plat::MAKELPARAM(focus.Value, plat::EN_KILLFOCUS));
        }
    }
}

bool PageLayoutDialog::RefuseEntry(int id, const char* text) {
    plat::MessageBox(Handle(), text, "Alert", plat::MB_ICONEXCLAMATION | plat::MB_OK);
    const plat::HWND edit = plat::GetDlgItem(Handle(), id);
    plat::SetFocus(edit);
    // The 16-bit form of EM_SETSEL, with start and end packed in lParam; 0 to 0xFFFF spans the
    // whole text, so typing replaces the refused entry.
    plat::SendMessage(edit, plat::EM_SETSEL, 0, plat::MAKELPARAM(0, 0xFFFF));
    return false;
}

bool PageLayoutDialog::EntriesAreUsable() {
    // The print job cannot lay a page out inside a negative margin or expand tabs narrower
    // than one column.
    const std::array<MarginEdit, 4> margins = MarginEdits(Margins);
    // Stops at the first bad entry, so the user sees one box at a time.
    for (const auto& margin : margins) {
        if (margin.Value < 0) {
            return RefuseEntry(margin.Id, "Margins cannot be negative");
        }
    }
    // ReadTabSize gives 0 for text that is not a number, so such an entry is refused here as well,
    // whereas an unreadable margin becomes 0 and passes.
    if (TabSize < 1) {
        return RefuseEntry(TabSizeEdit, "Tab size must be at least 1");
    }
    return true;
}

void PageLayoutDialog::AcceptLayout(fw::Message& /*message*/) {
    TakeFocusedEdit();
    if (!EntriesAreUsable()) {
        return;
    }
    settings_.Margins = Margins;
    settings_.Format = Format;
    // A record filled without its terminator still leaves terminated buffers there.
    settings_.Format.Header[sizeof settings_.Format.Header - 1] = '\0';
    settings_.Format.Footer[sizeof settings_.Format.Footer - 1] = '\0';
    settings_.TabSize = TabSize;
    CloseDialog(plat::IDOK);
}

void PageLayoutDialog::TakeMargin(fw::Message& message) {
    if (message.NotifyCode() != plat::EN_KILLFOCUS) {
        return;
    }
    char text[NumberTextLimit] = {};
    SendItemMessage(message.Id(), plat::WM_GETTEXT, NumberTextLimit, reinterpret_cast<plat::LPARAM>(text));
    text[NumberTextLimit - 1] = '\0';
    // WM_GETTEXT counts the NUL in its limit, so "1.255" arrives as "1.25" and is kept as 125.
    const std::int16_t hundredths = ReadHundredths(text);
    switch (message.Id()) {
    case MarginLEdit: Margins.MarginL = hundredths; break;
    case MarginREdit: Margins.MarginR = hundredths; break;
    case MarginTEdit: Margins.MarginT = hundredths; break;
    case MarginBEdit: Margins.MarginB = hundredths; break;
    default: break;
    }
}

void PageLayoutDialog::TakeTabSize(fw::Message& message) {
    if (message.NotifyCode() != plat::EN_KILLFOCUS) {
        return;
    }
    // Decimal or $ and hex digits are accepted: "8" gives 8, "$10" gives 16.
    char text[NumberTextLimit] = {};
    SendItemMessage(TabSizeEdit, plat::WM_GETTEXT, NumberTextLimit, reinterpret_cast<plat::LPARAM>(text));
    text[NumberTextLimit - 1] = '\0';
    // Below 1 is refused when the dialog is confirmed.
    TabSize = ReadTabSize(text);
}

void PageLayoutDialog::TakeHeaderOrFooter(fw::Message& message) {
    if (message.NotifyCode() != plat::EN_KILLFOCUS) {
        return;
    }
    // The table routes two edits here, so an id other than the header's means the footer.
    char* target = message.Id() == HeaderEdit ? Format.Header : Format.Footer;
    // Emptied first, so a read that writes nothing leaves an empty text and not the previous one.
    target[0] = '\0';
    SendItemMessage(message.Id(), plat::WM_GETTEXT, PageTextLimit, reinterpret_cast<plat::LPARAM>(target));
    target[PageTextLimit - 1] = '\0';
}

void PageLayoutDialog::TakeFlag(fw::Message& message) {
    if (message.NotifyCode() != plat::BN_CLICKED) {
        return;
    }
    // Nothing here toggles the box, so it has to change its own check before BN_CLICKED arrives. A
    // nonzero state, the indeterminate one included, is stored as 1.
    const std::int16_t state = SendItemMessage(message.Id(), plat::BM_GETCHECK) != 0 ? 1 : 0;
    switch (message.Id()) {
    case RulerBox: Format.ShowRuler = state; break;
    case FileNameBox: Format.ShowFName = state; break;
    case DateStampBox: Format.ShowDTStamp = state; break;
    case PageNumBox: Format.ShowPageNum = state; break;
    case LineNumBox: Format.ShowLineNum = state; break;
    case CarriageControlBox: Format.UseCCB = state; break;
    case WrapLinesBox: Format.WrapLines = state; break;
    default: break;
    }
}
