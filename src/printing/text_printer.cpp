#include "printing/text_printer.h"

#include "platform/gdi.h"

#include <cstring>

TextPrinter::TextPrinter() = default;

TextPrinter::~TextPrinter() = default;

void TextPrinter::StartPage() {
    const bool nested = InStartPage;
    InStartPage = true;
    HomePosition();
    PrintHeader();
    InStartPage = nested;
}

void TextPrinter::EndJob() {
    // A page with nothing drawn since StartPage is not ejected.
    if (Y > TopMargin) {
        EjectPage();
    }
    EndDocument();
}

void TextPrinter::PrintLine(const char* text) {
    X = LeftMargin;
    plat::TextOut(DC, X, Y, text, static_cast<int>(std::strlen(text)));
    Y = static_cast<std::int16_t>(Y + LineHeight);
    X = LeftMargin;
    if (!InPageBreak) {
        CheckPageFull();
    }
}

void TextPrinter::CheckPageFull() {
    // Summed in int: margins near the 16-bit limits must not wrap into a false "fits".
    const int needed = int{Y} + BottomMargin + 2 * int{LineHeight} + FooterReserve;
    if (needed <= PageHeight || InStartPage) {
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
