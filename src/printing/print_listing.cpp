// The print job: every line of the document with its number, its carriage-control byte acted
// on and its tabs expanded, through a listing printer that adds the page header and footer.
#include "printing/print_listing.h"

#include "document/document.h"
#include "document/line_list.h"
#include "framework/allocation.h"
#include "framework/owned_handle.h"
#include "platform/gdi.h"
#include "platform/text.h"
#include "platform/user.h"
#include "printing/job_host.h"
#include "printing/listing_printer.h"
#include "printing/printer_device.h"
#include "printing/printer_font_list.h"
#include "printing/text_utilities.h"
#include "settings/listing_settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <system_error>

namespace {

/// The line and expansion buffers; a composed line holds at most 15,999 bytes.
constexpr std::size_t WorkBufferSize = 16000;
/// Line numbers take five columns (a document has at most 16,380 lines).
constexpr std::size_t LineNumberLength = 5;
constexpr char FormFeed = '\f';

/// value x (resolution / perInch), rounded half away from zero and kept in 16 bits.
std::int16_t ToDeviceUnits(int value, int resolution, double perInch) {
    const long units = std::lround(value * (resolution / perInch));
    constexpr long lowest = std::numeric_limits<std::int16_t>::min();
    constexpr long highest = std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(units < lowest ? lowest : units > highest ? highest : units);
}

/// The job's margins in device units.
struct DeviceMargins {
    std::int16_t Left, Right, Top, Bottom;
};

/// Whether a page of printer holds, in the font selected in its context, one character
/// between the side margins and, down the page, the header, one body line and the footer.
/// Asked before the job starts, so a page that cannot hold them prints nothing.
bool PageHoldsALine(ListingPrinter& printer, const PageFormat& format, const DeviceMargins& margins) {
    const int pageWidth = plat::GetDeviceCaps(printer.DC, plat::HORZRES);
    const int characterWidth = printer.Metrics.tmAveCharWidth > 0 ? printer.Metrics.tmAveCharWidth : 1;
    const long neededAcross = long{margins.Left} + characterWidth + margins.Right;
    // Header lines, the body line, then the footer line and the line kept free below it.
    const long neededDown =
        long{margins.Top} + (printer.HeaderLineCount(format) + 3L) * printer.LineHeight + margins.Bottom;
    return neededAcross <= pageWidth && neededDown <= printer.PageHeight;
}

/// "page 12, 35%": the page being drawn and the share of the lines handed out so far.
void ReportJobProgress(int page, int linesDone, int lineCount) {
    char text[48];
    std::snprintf(text, sizeof text, "page %d, %d%%", page,
                  lineCount > 0 ? static_cast<int>(100LL * linesDone / lineCount) : 0);
    plat::ReportProgress(text);
}

/// What the job draws with: the margins and the font in device units.
struct JobLayout {
    DeviceMargins Margins;
    plat::LOGFONT Font;
};

JobLayout LayOutJob(const ListingSettings& settings, const FontFace& face, const ListingTarget& target) {
    // The catalogue's resolutions, not the job's: the font and the margins were chosen there.
    const int pixelsX = target.PixelsX;
    const int pixelsY = target.PixelsY;
    const PageMargins& margins = settings.Margins;
    JobLayout layout{{
                         ToDeviceUnits(margins.MarginL, pixelsX, 100.0),
                         ToDeviceUnits(margins.MarginR, pixelsX, 100.0),
                         ToDeviceUnits(margins.MarginT, pixelsY, 100.0),
                         ToDeviceUnits(margins.MarginB, pixelsY, 100.0),
                     },
                     face.LogFont};
    plat::LOGFONT& logFont = layout.Font;
    logFont.lfHeight = ToDeviceUnits(settings.Font.FontSize, pixelsY, 72.0);
    logFont.lfWidth = 0;
    logFont.lfWeight = settings.Font.Bold == 1 ? 700 : 400;
    logFont.lfItalic = settings.Font.Italic == 1 ? 1 : 0;
    logFont.lfQuality = plat::DRAFT_QUALITY;
    return layout;
}

/// Takes the first character off text and gives it as the line's control byte. The whole
/// first character goes; only a single byte can be a control byte ('\0' otherwise).
char TakeControlByte(const char*& text) {
    if (text[0] == '\0') {
        return '\0';
    }
    const std::size_t length = FirstCharacterLength(text);
    const char control = length == 1 ? text[0] : '\0';
    text += length;
    return control;
}

/// The printed line in out (WorkBufferSize bytes): the line number in five columns and a
/// space when number is not 0, then text with its tabs expanded (scratch holds them). A
/// continuation (the text after a form feed) has neither: it is drawn under the text column.
void ComposeLine(char* out, char* scratch, const char* text, int number, std::int16_t tabSize, bool continuation) {
    char numberText[16] = {};
    if (number != 0) {
        // As "%5d" puts it, cut to its five columns, without printf's cost at every line.
        char digits[16];
        const auto written = std::to_chars(digits, digits + sizeof digits, number);
        const auto count = written.ec == std::errc() ? static_cast<std::size_t>(written.ptr - digits) : 0;
        const std::size_t pad = count < LineNumberLength ? LineNumberLength - count : 0;
        std::memset(numberText, ' ', pad);
        std::memcpy(numberText + pad, digits, std::min(count, LineNumberLength - pad));
        numberText[LineNumberLength] = '\0';
    }
    // Room is left for the number and its space, so the composed line always fits.
    const std::size_t numberLength = continuation ? 0 : std::strlen(numberText);
    ExpandTabs(text, scratch, WorkBufferSize - numberLength - 1, tabSize);
    if (continuation) {
        std::memcpy(out, scratch, std::strlen(scratch) + 1);
        return;
    }
    std::memcpy(out, numberText, numberLength + 1);
    out[numberLength] = ' ';
    std::memcpy(out + numberLength + 1, scratch, std::strlen(scratch) + 1);
}

/// How a job prints a line wider than the room between the margins.
struct LineFitting {
    bool Wrap = true;
    /// Where the text column stands from the left margin: the width of the number field and
    /// its space (or of the space alone).
    int TextColumn = 0;
    /// Lines of the document that lost characters at the right margin.
    int CutLines = 0;
};

/// Prints a composed line whose first indent device units are taken already (0 for a line
/// that starts with its number field): wrapped at the right margin onto lines under the text
/// column, or cut there.
void PrintFitted(ListingPrinter& printer, const char* line, int indent, LineFitting& fitting) {
    std::size_t length = std::strlen(line);
    std::size_t fit = printer.FittingLength(line, length, indent);
    if (fit == length) {
        printer.PrintPiece(line, length, indent);
        return;
    }
    if (!fitting.Wrap) {
        printer.PrintPiece(line, fit, indent);
        ++fitting.CutLines;
        return;
    }
    for (;;) {
        if (fit == 0) {
            // Not one character fits beside the text column: what is left cannot be printed.
            ++fitting.CutLines;
            return;
        }
        printer.PrintPiece(line, fit, indent);
        line += fit;
        length -= fit;
        if (length == 0) {
            return;
        }
        indent = fitting.TextColumn;
        fit = printer.FittingLength(line, length, indent);
    }
}

/// "1" starts a new page, "0" adds one blank line, "-" two; anything else nothing.
void ActOnControlByte(ListingPrinter& printer, char control) {
    switch (control) {
    case '1': printer.BreakPage(); break;
    case '-':
        printer.PrintLine(" ");
        printer.PrintLine(" ");
        break;
    case '0': printer.PrintLine(" "); break;
    default: break;
    }
}

}  // namespace

bool HasLines(const Document& document) { return document.Lines != nullptr && document.Lines->Count() > 0; }

ListingJobResult PrintListing(const Document& document, const ListingSettings& settings, const FontFace& face,
                              JobHost& host, const ListingTarget& target) {
    ListingJobResult result;
    const auto refuse = [&result](const char* message) {
        result.Message = message;
        return result;
    };
    if (!HasLines(document)) {
        return refuse(NoDocumentMessage);
    }
    const std::unique_ptr<char[]> line = fw::TryMake<char[]>(WorkBufferSize);
    const std::unique_ptr<char[]> expanded = fw::TryMake<char[]>(WorkBufferSize);
    const std::unique_ptr<char[]> pieces = fw::TryMake<char[]>(WorkBufferSize);
    if (!line || !expanded || !pieces) {
        return refuse("Not enough memory to print");
    }

    const JobLayout layout = LayOutJob(settings, face, target);
    const DeviceMargins& margins = layout.Margins;
    const plat::LOGFONT& logFont = layout.Font;
    // Deleted when the job is over, after it has been deselected.
    fw::OwnedFont font(plat::CreateFontIndirect(&logFont));

    const PageFormat& format = settings.Format;
    ListingPrinter printer(format);
    printer.SetJobHost(&host);
    // The printed file's name without its folders titles the document.
    const char* slash = std::strrchr(document.Path, '/');
    printer.SetDocumentTitle(slash != nullptr ? slash + 1 : document.Path);
    printer.SetHeaderFileName(document.Path);
    if (target.Preview != nullptr) {
        printer.SendJobsTo(*target.Preview);
    }
    // The job's own context measures the page in the job's font before the job starts, and
    // the job then runs on it. A printer that gives none is left to the job start to report.
    if (printer.OpenDC()) {
        const plat::HFONT original = printer.SelectFont(font.Get());
        const bool holds = PageHoldsALine(printer, format, margins);
        printer.SelectFont(original);
        if (!holds) {
            return refuse("The page is too small for the margins and font");
        }
    }
    if (!printer.BeginJob("ORB")) {
        return result;
    }
    // The face's template keeps the job's values after the job (the caller puts them there),
    // but a refused job changes nothing, and neither does a preview.
    result.Started = target.Preview == nullptr;
    result.Font = logFont;
    printer.SetLeftMargin(margins.Left);
    printer.SetRightMargin(margins.Right);
    printer.SetTopMargin(margins.Top);
    printer.SetBottomMargin(margins.Bottom);
    const plat::HFONT previous = printer.SelectFont(font.Get());
    printer.StartPage();

    const bool numbered = format.ShowLineNum == 1;
    const bool carriageControl = format.UseCCB == 1;
    const std::int16_t tabSize = settings.TabSize;
    LineFitting fitting;
    fitting.Wrap = format.WrapLines != 0;
    fitting.TextColumn = numbered ? printer.TextWidth("    1 ", LineNumberLength + 1) : printer.TextWidth(" ", 1);
    const LineList& lines = *document.Lines;
    const int count = lines.Count();
    std::int16_t reportedPage = 0;
    for (int i = 0; i < count; ++i) {
        if (printer.PageNumber != reportedPage) {
            reportedPage = printer.PageNumber;
            ReportJobProgress(reportedPage, i, count);
        }
        const LineItem* item = lines.At(i);
        const char* text = item != nullptr ? item->TextOrEmpty() : "";
        const char control = carriageControl ? TakeControlByte(text) : '\0';
        ActOnControlByte(printer, control);
        if (std::strchr(text, FormFeed) == nullptr) {
            ComposeLine(line.get(), expanded.get(), text, numbered ? i + 1 : 0, tabSize, false);
            PrintFitted(printer, line.get(), 0, fitting);
            continue;
        }
        // A form feed ends the page where it stands; the text after it goes on on the next
        // page under the text column. The line number goes with the first text printed.
        plat::CopyBounded(pieces.get(), WorkBufferSize, text);
        char* piece = pieces.get();
        bool numberPrinted = false;
        for (;;) {
            char* feed = std::strchr(piece, FormFeed);
            if (feed != nullptr) {
                *feed = '\0';
            }
            if (piece[0] != '\0') {
                ComposeLine(line.get(), expanded.get(), piece, numbered ? i + 1 : 0, tabSize, numberPrinted);
                PrintFitted(printer, line.get(), numberPrinted ? fitting.TextColumn : 0, fitting);
                numberPrinted = true;
            }
            if (feed == nullptr) {
                break;
            }
            // A feed on a page with no text yet below its header adds no empty page.
            if (printer.Y > printer.BodyTop) {
                printer.BreakPage();
            }
            piece = feed + 1;
        }
    }

    printer.PrintFooter();
    printer.SelectFont(previous);
    font.Reset();
    printer.EndJob();
    plat::EndProgress();
    if (printer.EscapeStatus > 0) {
        // The pages show what is cut; the count is told when the job is printed.
        if (fitting.CutLines > 0 && target.Preview == nullptr) {
            result.Message = fitting.CutLines == 1
                                 ? std::string("1 line was cut at the right margin.")
                                 : std::to_string(fitting.CutLines) + " lines were cut at the right margin.";
        }
        result.Outcome = PrintOutcome::Printed;
        return result;
    }
    result.Outcome = AbortFlag ? PrintOutcome::Cancelled : PrintOutcome::Failed;
    return result;
}

ListingJobResult PrintInChosenFace(const Document& document, const ListingSettings& settings, PrinterFontList& fonts,
                                   JobHost& host, plat::PreviewPages* preview) {
    ListingJobResult refused;
    if (!HasLines(document)) {
        refused.Message = NoDocumentMessage;
        return refused;
    }
    // An index the catalogue no longer has counts as no face chosen.
    const std::int16_t index = settings.Font.FaceIndex;
    FontFace* face = index >= 0 && index < fonts.Count() ? fonts.At(index) : nullptr;
    if (face == nullptr) {
        refused.Message = NoFontMessage;
        return refused;
    }
    ListingJobResult result =
        PrintListing(document, settings, *face, host, {fonts.LogPixelsX(), fonts.LogPixelsY(), preview});
    if (result.Started) {
        face->LogFont = result.Font;
    }
    return result;
}
