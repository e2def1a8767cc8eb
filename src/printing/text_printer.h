#pragma once
// The line-and-page layer of the printer object: margins in device units, one line at a time
// at the left margin with a fixed advance, and the page break (footer, eject, next header).

#include "printing/printer_device.h"

#include <cstdint>

class TextPrinter : public PrinterDevice {
public:
    TextPrinter();
    ~TextPrinter() override;

    void StartPage() override;
    void EndJob() override;

    // Virtual operations added by this layer, in their slot order.
    virtual void PrintLine(const char* text);
    virtual void CheckPageFull();
    /// Hooks: at this layer a page has neither header nor footer.
    virtual void PrintHeader();
    virtual void PrintFooter();
    virtual void HomePosition();
    virtual void SetLeftMargin(std::int16_t value);
    virtual void SetRightMargin(std::int16_t value);
    virtual void SetTopMargin(std::int16_t value);
    virtual void SetBottomMargin(std::int16_t value);

    /// The page break: footer, eject, the next page with its header. CheckPageFull runs it
    /// for a full page, the print job for a carriage-control byte that asks for a new page.
    void BreakPage();

    /// Bytes of text (whole characters, at most length) that fit between LeftMargin + indent
    /// and the right margin in the selected font; what does not fit is never drawn.
    std::size_t FittingLength(const char* text, std::size_t length, int indent);
    /// The width of the first length bytes of text in the selected font, in device units.
    int TextWidth(const char* text, std::size_t length);
    /// PrintLine for the first length bytes of text (which must fit), drawn at LeftMargin +
    /// indent: the continuation of a wrapped line stands under the text column.
    void PrintPiece(const char* text, std::size_t length, int indent);

    // Fields, in declaration order.
    std::int16_t LeftMargin = 0;
    std::int16_t TopMargin = 0;
    std::int16_t RightMargin = 0;
    std::int16_t BottomMargin = 0;
    std::int16_t FooterReserve = 0;
    bool InPageBreak = false;
    /// Where the page's body starts: Y once its header is drawn.
    std::int16_t BodyTop = 0;

private:
    /// True while StartPage draws the header: a header too tall for its page must not break
    /// the page again, or every new page would start another without end.
    bool inStartPage_ = false;
};
