// OrbWindow's Open command and the hand-over of the read text to the view pane.
#include "document/open_document.h"

#include "app/orb_ids.h"
#include "app/orb_window.h"
#include "document/line_list.h"
#include "document/line_reader.h"
#include "document/read_progress_window.h"
#include "framework/allocation.h"
#include "framework/application.h"
#include "framework/control.h"
#include "framework/file_open_dialog.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/text.h"
#include "platform/user.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t WorkBufferSize = LongestLoadedLine + 1;
/// The view pane shows the first lines while their bytes and line ends stay below this.
constexpr std::int64_t ViewCapacity = 32768;
constexpr char RestNotShown[] = "Rest of file not displayed...\r\n";
constexpr plat::WORD OpenForReading = 0x3D00;
constexpr plat::WORD ReadBufferSize = 1024;
constexpr int TabStopCount = 12;

void LayOutViewPane(OrbWindow& window) {
    plat::RECT client;
    plat::GetClientRect(window.Handle(), &client);
    window.PlaceViewPane(client.right - client.left, client.bottom - client.top);
}

/// n with a comma between thousands, as the messages write their limits.
std::string WithThousands(long n) {
    std::string digits = std::to_string(n < 0 ? -n : n);
    for (std::size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, ",");
    }
    return n < 0 ? "-" + digits : digits;
}

/// What is left when a load cannot go on: no lines, no file, an empty pane.
void LeaveEmptyDocument(OrbWindow& window) {
    if (window.Lines) {
        window.Lines->Clear();
    }
    window.FileName[0] = '\0';
    window.FileSize = 0;
    window.ViewText.reset();
    if (window.ViewPane != nullptr) {
        window.ViewPane->Send(plat::WM_SETTEXT, 0, reinterpret_cast<plat::LPARAM>(""));
    }
    LayOutViewPane(window);
    window.UpdateInfoPanels();
}

void GiveUp(OrbWindow& window) {
    LeaveEmptyDocument(window);
    window.Alert("Not enough memory or system resources to open the file.");
}

std::string CountedLines(int count, const std::string& one, const std::string& many) {
    return std::to_string(count) + (count == 1 ? one : many);
}

}  // namespace

namespace {

/// Steps before the file is chosen: a fresh view pane, the old document gone. False (after
/// telling the user) when the pane or the list cannot be made.
bool PrepareOpen(OrbWindow& window) {
    // The new pane is obtained before the old one goes, so the window never lacks one; one
    // whose window cannot be made stays as an object without a window.
    auto pane = fw::TryMake<fw::Edit>(&window, ID_VIEWPANE, "", 0, 0, 0, 0, 0, fw::EditLines::Multi);
    const bool gotPane = pane != nullptr;
    if (gotPane) {
        if (window.ViewPane != nullptr) {
            window.ViewPane->CloseWindow();
        }
        pane->Attr.Style &= ~plat::ES_NOHIDESEL;
        window.ViewPane = static_cast<fw::Edit*>(window.AdoptChild(std::move(pane)));
    }
    const bool paneMade = gotPane && window.ViewPane->Create();
    if (paneMade) {
        window.ViewPane->Send(plat::WM_SETFONT, plat::GetStockObject(plat::OEM_FIXED_FONT).value, 1);
    }

    plat::CopyBounded(window.FileName, sizeof window.FileName, "*.*");
    if (!window.Lines || window.Lines->Count() > 0) {
        auto fresh = fw::TryMake<LineList>();
        if (fresh) {
            window.Lines = std::move(fresh);
        } else if (window.Lines) {
            window.Lines->Clear();
        }
    }
    window.FileSize = 0;
    if (!paneMade || !window.Lines) {
        GiveUp(window);
        return false;
    }
    return true;
}

}  // namespace

void OrbWindow::OpenDocument(fw::Message& /*msg*/) {
    // The open document stays until another file is chosen: Cancel leaves it as it was.
    const std::unique_ptr<char[]> chosen = fw::TryMake<char[]>(sizeof FileName);
    auto dialog = chosen ? fw::TryMake<fw::FileOpenDialog>(this, chosen.get(), sizeof FileName) : nullptr;
    if (!dialog) {
        GiveUp(*this);
        return;
    }
    plat::CopyBounded(chosen.get(), sizeof FileName, "*.*");
    if (fw::ExecDialog(std::move(dialog)) != plat::IDOK) {
        return;
    }
    OpenNamedDocument(*this, chosen.get());
}

LoadOutcome OpenNamedDocument(OrbWindow& window, const char* path) {
    if (!PrepareOpen(window)) {
        return LoadOutcome::NotRead;
    }
    const std::string_view name = path != nullptr ? path : "";
    if (name.size() >= sizeof window.FileName) {
        LeaveEmptyDocument(window);
        window.Alert("Cannot open " + std::string(name) + ": " + std::strerror(ENAMETOOLONG));
        return LoadOutcome::NotRead;
    }
    plat::CopyBounded(window.FileName, sizeof window.FileName, name);
    return LoadDocument(window);
}

namespace {

/// Appends a line and CR LF to the view text at append when they fit before end; gives where
/// the next line goes.
char* AppendShownLine(char* append, const char* end, const char* line, std::size_t length) {
    if (append + length + 3 > end) {
        return append;
    }
    std::memcpy(append, line, length);
    // The view shows a form feed, which only the printer acts on, as the space it was before.
    std::replace(append, append + length, '\f', ' ');
    append += length;
    *append++ = '\r';
    *append++ = '\n';
    *append = '\0';
    return append;
}

/// What a load could not take in, told to the user after the text is shown.
struct LoadLosses {
    int StreamError;
    bool Opened;
    bool Shrank;
    int CutLines;
    bool TooManyLines;
};

LoadOutcome TellWhatWasLost(const OrbWindow& window, const LoadLosses& losses) {
    if (losses.StreamError == plat::ERROR_NOT_REGULAR_FILE) {
        window.Alert(std::string(window.FileName) + " is not a regular file");
        return LoadOutcome::NotRead;
    }
    if (losses.StreamError != 0) {
        // A read that fails half-way must not pass for the whole file.
        window.Alert(std::string(losses.Opened ? "Cannot read all of " : "Cannot open ") + window.FileName + ": " +
                     plat::FileErrorText(losses.StreamError));
        if (!losses.Opened) {
            return LoadOutcome::NotRead;
        }
    }
    if (losses.Shrank) {
        window.Alert(std::string("Cannot read all of ") + window.FileName + ": it shrank while it was read");
    }
    if (losses.CutLines > 0) {
        // The work buffer keeps a line's bytes and its NUL.
        const std::string longest = WithThousands(static_cast<long>(WorkBufferSize) - 1);
        window.Alert(CountedLines(losses.CutLines, " line was longer than " + longest + " characters and was cut.",
                                  " lines were longer than " + longest + " characters and were cut."));
    }
    if (losses.TooManyLines) {
        window.Alert("Only the first " + WithThousands(fw::MaxListItems) + " lines were loaded.");
    }
    const bool lost = losses.StreamError != 0 || losses.Shrank || losses.CutLines > 0 || losses.TooManyLines;
    return lost ? LoadOutcome::Partial : LoadOutcome::Whole;
}

}  // namespace

LoadOutcome LoadDocument(OrbWindow& window) {
    if (!window.Lines) {
        window.Lines = fw::TryMake<LineList>();
    } else {
        window.Lines->Clear();
    }
    auto work = fw::TryMake<char[]>(WorkBufferSize);
    window.ViewText = fw::TryMake<char[]>(ViewTextSize);
    if (!window.Lines || !work || !window.ViewText) {
        GiveUp(window);
        return LoadOutcome::NotRead;
    }
    char* const viewText = window.ViewText.get();
    char* append = viewText;
    *append = '\0';

    auto progress = fw::TryMake<ReadProgressWindow>(&window, "ORB - Reading File");
    if (!progress || !progress->Create()) {
        GiveUp(window);
        return LoadOutcome::NotRead;
    }
    progress->SetPercent(0);

    auto reader = fw::TryMake<LineReader>(window.FileName, OpenForReading, ReadBufferSize);
    if (!reader || (!reader->Failed() && !reader->LineBuffer)) {
        progress.reset();
        GiveUp(window);
        return LoadOutcome::NotRead;
    }
    window.FileSize = reader->Size;

    LineList& lines = *window.Lines;
    std::int16_t threshold = 10;
    int cutLines = 0;
    bool tooManyLines = false;
    while (!reader->AtEnd()) {
        if (lines.Count() >= fw::MaxListItems) {
            // A file that ends in a line end yields one more, empty, line: past the limit
            // that loses nothing.
            const char* rest = reader->ReadLine();
            tooManyLines = rest[0] != '\0' || !reader->AtEnd();
            break;
        }
        const std::string_view line = reader->ReadLine();
        // A cut inside a UTF-8 sequence would leave invalid bytes that turn the whole view
        // text into the OEM code page; the cut falls before the character instead.
        const std::size_t length = plat::CopyBoundedAtCharacter(work.get(), WorkBufferSize, line);
        if (length < line.size()) {
            ++cutLines;
        }
        auto item = fw::TryMake<LineItem>(work.get());
        if (!item || item->LostText() || !lines.Insert(std::move(item))) {
            progress.reset();
            GiveUp(window);
            return LoadOutcome::NotRead;
        }
        // Every shown character is a byte of the file, every line adds CR LF: while this sum
        // stays below the capacity the text cannot outgrow its buffer.
        const std::int64_t used = 2 * static_cast<std::int64_t>(lines.Count()) + reader->Position;
        if (used < ViewCapacity) {
            append = AppendShownLine(append, viewText + ViewTextSize, work.get(), length);
        }
        if (reader->PercentRead() > threshold) {
            progress->SetPercent(threshold);
            threshold = static_cast<std::int16_t>(threshold + 10);
        }
    }
    progress.reset();

    const std::int64_t used = 2 * static_cast<std::int64_t>(lines.Count()) + reader->Position;
    if (used >= ViewCapacity) {
        plat::CopyBounded(append, static_cast<std::size_t>(viewText + ViewTextSize - append), RestNotShown);
    }
    const int streamError = reader->Failed() ? reader->ErrorCode() : 0;
    const bool opened = reader->IsOpen();
    const bool shrank = reader->Shrank();
    work.reset();
    reader.reset();

    window.ShowViewText();
    window.UpdateInfoPanels();

    return TellWhatWasLost(window, {streamError, opened, shrank, cutLines, tooManyLines});
}

void OrbWindow::ShowViewText() {
    plat::SetCursor(plat::LoadCursor(plat::HINSTANCE(), plat::IDC_WAIT));
    if (ViewPane != nullptr && ViewText) {
        ViewPane->Send(plat::WM_SETTEXT, 0, reinterpret_cast<plat::LPARAM>(ViewText.get()));
    }
    LayOutViewPane(*this);
    ViewText.reset();
    if (ViewPane == nullptr) {
        plat::SetCursor(plat::LoadCursor(plat::HINSTANCE(), plat::IDC_ARROW));
        return;
    }
    ViewPane->Send(plat::EM_LINESCROLL, 0, plat::MAKELPARAM(0x8300, 0));
    plat::SetCursor(plat::LoadCursor(plat::HINSTANCE(), plat::IDC_ARROW));

    // Dialog units, a quarter of the average character width: stops every TabSize characters.
    int tabStops[TabStopCount];
    for (int i = 0; i < TabStopCount; ++i) {
        tabStops[i] = static_cast<std::int16_t>(4 * i * TabSize);
    }
    ViewPane->Send(plat::EM_SETTABSTOPS, TabStopCount, reinterpret_cast<plat::LPARAM>(tabStops));
}
