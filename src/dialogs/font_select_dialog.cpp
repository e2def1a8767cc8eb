/*
 * Fills one list with the catalogue's faces and another with the sizes of the chosen face, and
 * turns selections and clicks into changes of the settings' font choice. FaceIndex ties the two
 * lists together: FillSizes reads it from the settings, not from the face list, so it has to be
 * stored first. Sizes travel as text, written by FormatSizeText and read back by ReadSizeText in
 * PickSize.
 */
#include "dialogs/font_select_dialog.h"

#include "dialogs/font_select_dialog_ids.h"
#include "platform/user.h"
#include "printing/printer_font_list.h"
#include "settings/listing_settings.h"

#include <cstdio>
#include <cstring>

namespace {

using namespace FontSelectIds;

/// The sizes a scalable face offers.
constexpr int ScalableSizes[] = {6, 8, 10, 12, 14, 16, 18};

/// Blanks, an optional sign, decimal digits; anything else ends the number. Not a number: 0.
int ReadSizeText(const char* text) {
    const char* at = text;
    while (*at == ' ' || *at == '\t') {
        ++at;
    }
    bool negative = false;
    if (*at == '+' || *at == '-') {
        negative = *at == '-';
        ++at;
    }
    int value = 0;
    // The bound is tested before each step, so value is at most 99999 going in and 999999 coming
    // out, and a long run of digits cannot overflow it.
    for (; *at >= '0' && *at <= '9' && value < 100000; ++at) {
        value = value * 10 + (*at - '0');
    }
    return negative ? -value : value;
}

}  // namespace

void FormatSizeText(int points, char (&text)[SizeTextSize]) {
    // Room for any 32-bit int: at most 11 characters with the sign, and the NUL.
    char padded[16];
    std::snprintf(padded, sizeof padded, "%3d", points);
    const std::size_t length = std::strlen(padded) < SizeTextSize - 1 ? std::strlen(padded) : SizeTextSize - 1;
    std::memcpy(text, padded, length);
    text[length] = '\0';
}

const fw::ResponseTable FontSelectDialog::Responses{
    &fw::Dialog::Responses,
    {
        {fw::ControlKey(FaceList), fw::Respond<&FontSelectDialog::PickFace>},
        {fw::ControlKey(SizeList), fw::Respond<&FontSelectDialog::PickSize>},
        {fw::ControlKey(NormalButton), fw::Respond<&FontSelectDialog::PickStyle>},
        {fw::ControlKey(BoldButton), fw::Respond<&FontSelectDialog::PickStyle>},
        {fw::ControlKey(ItalicButton), fw::Respond<&FontSelectDialog::PickStyle>},
    }};

FontSelectDialog::FontSelectDialog(fw::WindowObject* parent, ListingSettings& settings, PrinterFontList& fonts,
                                   const char* resourceName)
    : fw::Dialog(parent, resourceName), settings_(settings), fonts_(fonts) {}

void FontSelectDialog::SetupWindow() {
    fw::Dialog::SetupWindow();
    PrinterFontList& fonts = fonts_;
    const FontChoice& choice = settings_.Font;
    // The list does not sort, so list position i is catalogue index i.
    for (std::int16_t i = 0; i < fonts.Count(); ++i) {
        SendItemMessage(FaceList, plat::LB_ADDSTRING, 0,
                        reinterpret_cast<plat::LPARAM>(fonts.At(i)->LogFont.lfFaceName));
    }
    if (choice.FaceIndex != NoFaceChosen) {
        SendItemMessage(FaceList, plat::LB_SETCURSEL, static_cast<plat::WPARAM>(choice.FaceIndex));
        // LB_SETCURSEL sends no LBN_SELCHANGE, so PickFace does not run and the sizes are filled
        // here, before one of them can be selected.
        FillSizes();
        char size[SizeTextSize];
        FormatSizeText(choice.FontSize, size);
        // The entries were made by the same formatter, so 8 is looked up as "  8". The -1 starts
        // the search at the top; without a match nothing is selected and FontSize keeps its value.
        SendItemMessage(SizeList, plat::LB_SELECTSTRING, static_cast<plat::WPARAM>(-1),
                        reinterpret_cast<plat::LPARAM>(size));
    }
    // Italic stands for "neither of the others", whatever Italic itself holds.
    const int checked = choice.Normal == 1 ? NormalButton : choice.Bold == 1 ? BoldButton : ItalicButton;
    // The chain above lets Normal win when Normal and Bold are both 1, so a single button starts
    // checked.
    SendItemMessage(checked, plat::BM_SETCHECK, 1);
}

void FontSelectDialog::FillSizes() {
    // Emptied before the early returns, so a face without usable sizes shows an empty list and not
    // the sizes of the face before it.
    SendItemMessage(SizeList, plat::LB_RESETCONTENT);
    PrinterFontList& fonts = fonts_;
    const long pixelsPerInch = fonts.LogPixelsY();
    const std::int16_t index = settings_.Font.FaceIndex;
    // A face index the catalogue does not hold has no sizes to show.
    if (index < 0 || index >= fonts.Count()) {
        return;
    }
    const FontFace& face = *fonts.At(index);
    char text[SizeTextSize];
    // Faces without the raster flag get the fixed list; a raster face offers just the heights
    // stored in its catalogue entry.
    if ((face.FontType & plat::RASTER_FONTTYPE) == 0) {
        for (const int points : ScalableSizes) {
            FormatSizeText(points, text);
            SendItemMessage(SizeList, plat::LB_ADDSTRING, 0, reinterpret_cast<plat::LPARAM>(text));
        }
        return;
    }
    // Raster heights turn into points only at a known resolution.
    if (face.Sizes == nullptr || pixelsPerInch <= 0) {
        return;
    }
    face.Sizes->ForEach([&](const SizeItem& item) {
        FormatSizeText(static_cast<int>(HeightToPoints(item.CharHeight, pixelsPerInch)), text);
        SendItemMessage(SizeList, plat::LB_ADDSTRING, 0, reinterpret_cast<plat::LPARAM>(text));
    });
}

void FontSelectDialog::PickFace(fw::Message& message) {
    if (message.NotifyCode() != plat::LBN_SELCHANGE && message.NotifyCode() != plat::LBN_DBLCLK) {
        return;
    }
    const plat::LRESULT index = SendItemMessage(FaceList, plat::LB_GETCURSEL);
    if (index == plat::LB_ERR) {
        return;
    }
    // The list position doubles as the catalogue index, and FillSizes depends on it being stored
    // already.
    settings_.Font.FaceIndex = static_cast<std::int16_t>(index);
    FillSizes();
}

void FontSelectDialog::PickSize(fw::Message& message) {
    if (message.NotifyCode() != plat::LBN_SELCHANGE && message.NotifyCode() != plat::LBN_DBLCLK) {
        return;
    }
    const plat::LRESULT index = SendItemMessage(SizeList, plat::LB_GETCURSEL);
    if (index == plat::LB_ERR) {
        return;
    }
    // LB_GETTEXT takes no buffer size: make sure the entry fits before asking for it.
    const plat::LRESULT length = SendItemMessage(SizeList, plat::LB_GETTEXTLEN, static_cast<plat::WPARAM>(index));
    // LB_GETTEXTLEN leaves out the NUL, so a length of 5 fits the six-byte buffer and 6 does not.
    // LB_ERR is negative and ends here too.
    if (length < 0 || length >= static_cast<plat::LRESULT>(SizeTextSize)) {
        return;
    }
    char text[SizeTextSize] = {};
    SendItemMessage(SizeList, plat::LB_GETTEXT, static_cast<plat::WPARAM>(index), reinterpret_cast<plat::LPARAM>(text));
    settings_.Font.FontSize = static_cast<std::int16_t>(ReadSizeText(text));
}

void FontSelectDialog::PickStyle(fw::Message& message) {
    if (message.NotifyCode() != plat::BN_CLICKED) {
        return;
    }
    const int clicked = message.Id();
    // A button that is already checked changes nothing. This relies on buttons that do not check
    // themselves: an automatic one would be checked by the time BN_CLICKED arrives, and its click
    // would be dropped here.
    if (SendItemMessage(clicked, plat::BM_GETCHECK) != 0) {
        return;
    }
    for (const int button : {NormalButton, BoldButton, ItalicButton}) {
        SendItemMessage(button, plat::BM_SETCHECK, button == clicked ? 1 : 0);
    }
    FontChoice& choice = settings_.Font;
    // Exactly one of the three ends up 1: a click on Bold gives Normal 0, Bold 1, Italic 0.
    choice.Normal = clicked == NormalButton ? 1 : 0;
    choice.Bold = clicked == BoldButton ? 1 : 0;
    choice.Italic = clicked == ItalicButton ? 1 : 0;
}
