#pragma once
// The printer object the program makes: a TextPrinter that draws the listing's page header
// and footer. The whole chain's virtual operations, in slot order:
//
//   PrinterDevice  destructor, OpenDC, ReadMetrics, StartAbortDialog, StartPage, BeginJob,
//                  EjectPage, EndJob, OpenIC, CloseIC, SelectFont, SetupDriver, SelectPrinter
//   TextPrinter    PrintLine, CheckPageFull, PrintHeader, PrintFooter, HomePosition,
//                  SetLeftMargin, SetRightMargin, SetTopMargin, SetBottomMargin
//   ListingPrinter SetHeaderFileName
//
// Every command that needs the printer makes a fresh ListingPrinter and destroys it before
// the command ends. For fonts: OpenIC, questions, CloseIC. For a job: BeginJob, drawing,
// SelectFont and EjectPage, EndJob.

#include "printing/text_printer.h"
#include "settings/listing_settings.h"

#include <cstddef>

/// Size of HeaderFileName (at most 210 characters and the NUL).
inline constexpr std::size_t HeaderFileNameSize = 211;

class ListingPrinter : public TextPrinter {
public:
    /// A printer whose pages carry neither header nor footer.
    ListingPrinter();
    /// A printer whose pages carry what format asks for, read afresh for every page; format
    /// outlives the printer.
    explicit ListingPrinter(const PageFormat& format);
    ~ListingPrinter() override;

    /// Header text, information line (file name, time stamp, page number) and ruler, as the
    /// page format asks; then the footer's room is kept on every page.
    void PrintHeader() override;
    /// The footer text, two line heights above the bottom margin on every page.
    void PrintFooter() override;

    /// Copies text for the header's information line: a path over 210 bytes keeps its end, its
    /// leading folders giving way to "..."; always true.
    virtual bool SetHeaderFileName(const char* text);

    /// How many lines PrintHeader draws for format (0 to 3).
    int HeaderLineCount(const PageFormat& format) const;

    char HeaderFileName[HeaderFileNameSize] = {};

private:
    /// The format as it stands now, its texts terminated.
    PageFormat CurrentPageFormat() const;

    const PageFormat* format_ = nullptr;
};
