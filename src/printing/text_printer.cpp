#include "printing/text_printer.h"

#include "platform/gdi.h"

#include <algorithm>
#include <cstring>
#include <limits>

TextPrinter::TextPrinter() = default;

TextPrinter::~TextPrinter() = default;

void TextPrinter::StartPage() {
    const bool nested = inStartPage_;
    inStartPage_ = true;
    HomePosition();
    PrintHeader();
    BodyTop = Y;
    inStartPage_ = nested;
}

void TextPrinter::EndJob() {
    // A page with nothing drawn since StartPage is not ejected.
    if (Y > TopMargin) {
        EjectPage();
    }
    EndDocument();
}

void TextPrinter::PrintLine(const char* text) {
    // Cut at the right margin: the sheet's edge must not take characters silently, and the
    // print job wraps or counts what its own lines lose before they get here.
    const std::size_t length = std::strlen(text);
    PrintPiece(text, FittingLength(text, length, 0), 0);
}

void TextPrinter::PrintPiece(const char* text, std::size_t length, int indent) {
    X = static_cast<std::int16_t>(LeftMargin + indent);
    plat::TextOut(DC, X, Y, text, static_cast<int>(length));
    Y = static_cast<std::int16_t>(Y + LineHeight);
    X = LeftMargin;
    if (!InPageBreak) {
        CheckPageFull();
    }
}

std::size_t TextPrinter::FittingLength(const char* text, std::size_t length, int indent) {
    const int room = plat::GetDeviceCaps(DC, plat::HORZRES) - RightMargin - (LeftMargin + indent);
    if (room <= 0 || length == 0) {
        return 0;
    }
    // Most lines are short ASCII: no character is wider than the face's widest, so they fit
    // without being measured.
    const bool ascii = std::all_of(text, text + length, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii && static_cast<long long>(length) * std::max<int>(Metrics.tmMaxCharWidth, 1) <= room) {
        return length;
    }
    int fit = 0;
    if (!plat::GetTextExtentExPoint(DC, text, static_cast<int>(length), room, &fit, nullptr)) {
        return length;
    }
    return static_cast<std::size_t>(std::clamp<int>(fit, 0, static_cast<int>(length)));
}

int TextPrinter::TextWidth(const char* text, std::size_t length) {
    int fit = 0;
    plat::SIZE size;
    plat::GetTextExtentExPoint(DC, text, static_cast<int>(length), std::numeric_limits<int>::max() / 2, &fit, &size);
    return size.cx;
}

void TextPrinter::CheckPageFull() {
    // Summed in int: margins near the 16-bit limits must not wrap into a false "fits".
    const int needed = int{Y} + BottomMargin + 2 * int{LineHeight} + FooterReserve;
    if (needed <= PageHeight || inStartPage_) {
        return;
    }
    BreakPage();
}

void TextPrinter::BreakPage() {
    InPageBreak = true;
    PrintFooter();
    InPageBreak = false;
    EjectPage();
    StartPage();
}

void TextPrinter::PrintHeader() {}

void TextPrinter::PrintFooter() {}

void TextPrinter::HomePosition() {
    X = LeftMargin;
    Y = TopMargin;
}

void TextPrinter::SetLeftMargin(std::int16_t value) { LeftMargin = value; }

void TextPrinter::SetRightMargin(std::int16_t value) { RightMargin = value; }

void TextPrinter::SetTopMargin(std::int16_t value) { TopMargin = value; }

void TextPrinter::SetBottomMargin(std::int16_t value) { BottomMargin = value; }
