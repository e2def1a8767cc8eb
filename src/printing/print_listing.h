#pragma once
// The print job: every line of a document with its number, its carriage-control byte acted
// on and its tabs expanded, through a listing printer that adds the page header and footer.
// It opens no message box of its own: what the user is to be told comes back with the
// outcome, for the caller that owns the window.

#include "platform/types.h"

#include <string>

class FontFace;
class JobHost;
class PrinterFontList;
struct Document;
struct ListingSettings;

namespace plat {
class PreviewPages;
}  // namespace plat

/// How a print job ended.
enum class PrintOutcome {
    Printed,    ///< every page reached the printer and the job was finished
    Cancelled,  ///< the user cancelled it in the Print Status box
    NotRun,     ///< refused before it started (no document, no font, page too small) or the printer would not start
    Failed,     ///< the driver or spooler failed in the middle or at the end
};

/// Told when there is no document, or it has no lines.
inline constexpr const char* NoDocumentMessage = "You need to open a file - click the disk icon";
/// Told when no face of the catalogue is chosen.
inline constexpr const char* NoFontMessage = "You need to select a font - click the font button";

/// True when document has lines to print.
bool HasLines(const Document& document);

/// Where the job goes and the resolutions its settings were chosen at.
struct ListingTarget {
    /// The printer font catalogue's resolutions (LogPixelsX, LogPixelsY): the font and the
    /// margins were chosen there.
    int PixelsX = 0;
    int PixelsY = 0;
    /// Pages for the screen instead of the printer; null: the current printer.
    plat::PreviewPages* Preview = nullptr;
};

struct ListingJobResult {
    PrintOutcome Outcome = PrintOutcome::NotRun;
    /// For the user after the job, empty when nothing is to be told: why it was refused, or
    /// how many lines of a printed job were cut at the right margin.
    std::string Message;
    /// The job reached the printer (a preview never does); Font is then what it printed with.
    bool Started = false;
    plat::LOGFONT Font;
};

/// Prints document with settings in face, for host; a preview changes nothing and tells
/// nothing of cut lines, since its pages show them.
ListingJobResult PrintListing(const Document& document, const ListingSettings& settings, const FontFace& face,
                              JobHost& host, const ListingTarget& target);

/// The print command of a program that holds a catalogue: no document or no face of fonts
/// chosen is refused with its message; a job that reached the printer leaves its font in the
/// chosen face's template, as the next font choice starts from it.
ListingJobResult PrintInChosenFace(const Document& document, const ListingSettings& settings, PrinterFontList& fonts,
                                   JobHost& host, plat::PreviewPages* preview);
