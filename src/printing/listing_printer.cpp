#include "printing/listing_printer.h"

#include "platform/text.h"
#include "printing/text_utilities.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

/// "|" at column 1, "+" at every fifth column, the last digit of every tenth, 250 columns.
constexpr const char RulerMarks[] =
    " |...+....1....+....2....+....3....+....4....+....5"
    "....+....6....+....7....+....8....+....9....+....0"
    "....+....1....+....2....+....3....+....4....+....5"
    "....+....6....+....7....+....8....+....9....+....0"
    "....+....1....+....2....+....3....+....4....+....5";
/// The line number field and its space stand before the text when numbers are on.
constexpr const char RulerIndent[] = "     ";

/// File name, two spaces and a stamp, the page text and its number, with room to spare.
constexpr std::size_t InfoLineSize = HeaderFileNameSize + 2 + TimeStampSize + 16;
/// The page number: three columns at least, at most five characters.
constexpr std::size_t PageNumberLength = 5;

void Append(char* out, std::size_t size, const char* text) { std::strncat(out, text, size - std::strlen(out) - 1); }

bool HasInfoLine(const PageFormat& format, const char* fileName) {
    return (format.ShowFName != 0 && fileName[0] != '\0') || format.ShowDTStamp != 0 || format.ShowPageNum != 0;
}

}  // namespace

ListingPrinter::ListingPrinter() = default;

ListingPrinter::ListingPrinter(const PageFormat& format) : format_(&format) {}

ListingPrinter::~ListingPrinter() = default;

PageFormat ListingPrinter::CurrentPageFormat() const {
    PageFormat format;
    if (format_ != nullptr) {
        format = *format_;
    }
    format.Header[sizeof format.Header - 1] = '\0';
    format.Footer[sizeof format.Footer - 1] = '\0';
    return format;
}

void ListingPrinter::PrintHeader() {
    const PageFormat format = CurrentPageFormat();
    char ruler[sizeof RulerIndent + sizeof RulerMarks] = {};
    if (format.ShowLineNum == 1) {
        Append(ruler, sizeof ruler, RulerIndent);
    }
    Append(ruler, sizeof ruler, RulerMarks);

    HomePosition();
    if (format.Header[0] != '\0') {
        PrintLine(format.Header);
    }

    char info[InfoLineSize] = {};
    if (format.ShowFName != 0) {
        Append(info, sizeof info, HeaderFileName);
    }
    if (format.ShowDTStamp != 0) {
        // Made afresh for every page: a long job may cross midnight.
        char stamp[TimeStampSize] = {};
        MakeTimeStamp(stamp, sizeof stamp);
        Append(info, sizeof info, "  ");
        Append(info, sizeof info, stamp);
    }
    if (format.ShowPageNum != 0) {
        char number[16] = {};
        std::snprintf(number, sizeof number, "%3d", PageNumber);
        number[PageNumberLength] = '\0';
        Append(info, sizeof info, "       page:");
        Append(info, sizeof info, number);
    }
    if (info[0] != '\0') {
        PrintLine(info);
    }

    if (format.ShowRuler != 0) {
        PrintLine(ruler);
    }
    FooterReserve = LineHeight;
}

void ListingPrinter::PrintFooter() {
    // Moved even for an empty footer, so the page counts as started and is ejected.
    Y = static_cast<std::int16_t>(PageHeight - (BottomMargin + FooterReserve + LineHeight));
    InPageBreak = true;
    const PageFormat format = CurrentPageFormat();
    if (format.Footer[0] != '\0') {
        PrintLine(format.Footer);
    }
    InPageBreak = false;
}

bool ListingPrinter::SetHeaderFileName(const char* text) {
    const std::string_view name = text != nullptr ? text : "";
    if (name.size() < HeaderFileNameSize) {
        plat::CopyBounded(HeaderFileName, HeaderFileNameSize, name);
        return true;
    }
    // A long path keeps its end, where the file's own name is: its leading folders give way
    // to "...", and the cut falls between characters, at a folder where one is near.
    constexpr std::string_view Elided = "...";
    std::size_t from = name.size() - (HeaderFileNameSize - 1 - Elided.size());
    while (from < name.size() && plat::IsUtf8Continuation(name[from])) {
        ++from;
    }
    if (const std::size_t slash = name.find('/', from); slash != std::string_view::npos && name.size() - slash > 1) {
        from = slash;
    }
    const std::string shown = std::string(Elided) + std::string(name.substr(from));
    plat::CopyBounded(HeaderFileName, HeaderFileNameSize, shown);
    return true;
}

int ListingPrinter::HeaderLineCount(const PageFormat& format) const {
    return (format.Header[0] != '\0' ? 1 : 0) + (HasInfoLine(format, HeaderFileName) ? 1 : 0) +
           (format.ShowRuler != 0 ? 1 : 0);
}
