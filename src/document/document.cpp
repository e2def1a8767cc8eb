// The document load: a LineReader's lines into a LineList, every line cut to what a load
// keeps, and the count of the leading lines the view has room for.
#include "document/document.h"

#include "document/line_list.h"
#include "document/line_reader.h"
#include "framework/allocation.h"
#include "platform/kernel.h"
#include "platform/text.h"

#include <algorithm>
#include <cstdint>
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

/// n with a comma between thousands, as the messages write their limits.
std::string WithThousands(long n) {
    std::string digits = std::to_string(n < 0 ? -n : n);
    for (std::size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, ",");
    }
    return n < 0 ? "-" + digits : digits;
}

std::string CountedLines(int count, const std::string& one, const std::string& many) {
    return std::to_string(count) + (count == 1 ? one : many);
}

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

Document OutOfResources(Document document) {
    document.Losses.OutOfResources = true;
    return document;
}

}  // namespace

Document LoadDocument(const char* path, LoadProgress& progress) {
    Document document;
    plat::CopyBounded(document.Path, sizeof document.Path, path != nullptr ? path : "");
    document.Lines = fw::TryMake<LineList>();
    auto work = fw::TryMake<char[]>(WorkBufferSize);
    if (!document.Lines || !work) {
        return OutOfResources(std::move(document));
    }
    if (!progress.Begin()) {
        return OutOfResources(std::move(document));
    }
    auto reader = fw::TryMake<LineReader>(document.Path, OpenForReading, ReadBufferSize);
    if (!reader || (!reader->Failed() && !reader->LineBuffer)) {
        progress.End();
        return OutOfResources(std::move(document));
    }
    document.Size = reader->Size;

    LineList& lines = *document.Lines;
    LoadLosses& losses = document.Losses;
    std::int16_t threshold = 10;
    while (!reader->AtEnd()) {
        if (lines.Count() >= fw::MaxListItems) {
            // A file that ends in a line end yields one more, empty, line: past the limit
            // that loses nothing.
            const char* rest = reader->ReadLine();
            losses.TooManyLines = rest[0] != '\0' || !reader->AtEnd();
            break;
        }
        const std::string_view line = reader->ReadLine();
        // A cut inside a UTF-8 sequence would leave invalid bytes that turn the whole view
        // text into the OEM code page; the cut falls before the character instead.
        const std::size_t length = plat::CopyBoundedAtCharacter(work.get(), WorkBufferSize, line);
        if (length < line.size()) {
            ++losses.CutLines;
        }
        auto item = fw::TryMake<LineItem>(work.get());
        if (!item || item->LostText() || !lines.Insert(std::move(item))) {
            progress.End();
            return OutOfResources(std::move(document));
        }
        // Every shown character is a byte of the file, every line adds CR LF: while this sum
        // stays below the capacity the text cannot outgrow its buffer.
        const std::int64_t used = 2 * static_cast<std::int64_t>(lines.Count()) + reader->Position;
        if (used < ViewCapacity) {
            document.ShownLines = lines.Count();
        }
        if (reader->PercentRead() > threshold) {
            progress.Show(threshold);
            threshold = static_cast<std::int16_t>(threshold + 10);
        }
    }
    progress.End();

    const std::int64_t used = 2 * static_cast<std::int64_t>(lines.Count()) + reader->Position;
    document.RestNotShown = used >= ViewCapacity;
    losses.StreamError = reader->Failed() ? reader->ErrorCode() : 0;
    losses.Opened = reader->IsOpen();
    losses.Shrank = reader->Shrank();
    return document;
}

std::unique_ptr<char[]> MakeViewText(const Document& document) {
    auto text = fw::TryMake<char[]>(ViewTextSize);
    if (!text) {
        return text;
    }
    char* const start = text.get();
    char* append = start;
    *append = '\0';
    for (int i = 0; document.Lines != nullptr && i < document.ShownLines && i < document.Lines->Count(); ++i) {
        const LineItem* item = document.Lines->At(i);
        const char* line = item != nullptr ? item->TextOrEmpty() : "";
        append = AppendShownLine(append, start + ViewTextSize, line, std::strlen(line));
    }
    if (document.RestNotShown) {
        plat::CopyBounded(append, static_cast<std::size_t>(start + ViewTextSize - append), RestNotShown);
    }
    return text;
}

std::vector<std::string> LossMessages(const Document& document) {
    const LoadLosses& losses = document.Losses;
    std::vector<std::string> messages;
    if (losses.StreamError == plat::ERROR_NOT_REGULAR_FILE) {
        messages.push_back(std::string(document.Path) + " is not a regular file");
        return messages;
    }
    if (losses.StreamError != 0) {
        // A read that fails half-way must not pass for the whole file.
        messages.push_back(std::string(losses.Opened ? "Cannot read all of " : "Cannot open ") + document.Path + ": " +
                           plat::FileErrorText(losses.StreamError));
        if (!losses.Opened) {
            return messages;
        }
    }
    if (losses.Shrank) {
        messages.push_back(std::string("Cannot read all of ") + document.Path + ": it shrank while it was read");
    }
    if (losses.CutLines > 0) {
        // The work buffer keeps a line's bytes and its NUL.
        const std::string longest = WithThousands(static_cast<long>(WorkBufferSize) - 1);
        messages.push_back(CountedLines(losses.CutLines,
                                        " line was longer than " + longest + " characters and was cut.",
                                        " lines were longer than " + longest + " characters and were cut."));
    }
    if (losses.TooManyLines) {
        messages.push_back("Only the first " + WithThousands(fw::MaxListItems) + " lines were loaded.");
    }
    return messages;
}

LoadOutcome OutcomeOf(const LoadLosses& losses) {
    if (losses.OutOfResources || losses.StreamError == plat::ERROR_NOT_REGULAR_FILE ||
        (losses.StreamError != 0 && !losses.Opened)) {
        return LoadOutcome::NotRead;
    }
    const bool lost = losses.StreamError != 0 || losses.Shrank || losses.CutLines > 0 || losses.TooManyLines;
    return lost ? LoadOutcome::Partial : LoadOutcome::Whole;
}
