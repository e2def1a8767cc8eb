#pragma once
// The document: the file's path, its size, its lines and what its load could not take in,
// and the load itself, which reads a file under a progress sink and tells nobody: the
// caller that owns a window shows what was lost.

#include "document/line_list.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// Room for any path the system allows, with its NUL.
inline constexpr std::size_t FileNameSize = PATH_MAX;

/// Size of the view text buffer that one load's text fills.
inline constexpr std::size_t ViewTextSize = 35000;

/// The longest line, in bytes, that a load keeps whole; a longer one is cut there.
inline constexpr std::size_t LongestLoadedLine = 9998;

/// How much of its file a load took in.
enum class LoadOutcome {
    Whole,    ///< every line of the file is in the document
    Partial,  ///< lines were cut, dropped or not read (the user was told)
    NotRead,  ///< nothing could be read (the user was told)
};

/// What a load could not take in.
struct LoadLosses {
    /// The stream's errno-style failure, 0 when none.
    int StreamError = 0;
    bool Opened = true;
    bool Shrank = false;
    int CutLines = 0;
    bool TooManyLines = false;
    /// Memory or system resources ran short: the document holds nothing usable.
    bool OutOfResources = false;
};

struct Document {
    char Path[FileNameSize] = {};
    /// The file's size when it was opened (-1 when it could not be).
    std::int32_t Size = 0;
    std::unique_ptr<LineList> Lines;
    LoadLosses Losses;
    /// How many leading lines the view shows, and whether a note says the rest is not shown.
    int ShownLines = 0;
    bool RestNotShown = false;
};

/// Where a load shows how far it has read. The load runs without the message loop.
class LoadProgress {
public:
    virtual ~LoadProgress() = default;
    /// False when it cannot be shown: the load then gives up for want of resources.
    virtual bool Begin() = 0;
    virtual void Show(std::int16_t percent) = 0;
    virtual void End() = 0;
};

/// Reads the file at path (a path of FileNameSize or more is the caller's to refuse) into a
/// new document, showing every tenth percent on progress.
Document LoadDocument(const char* path, LoadProgress& progress);

/// The user's messages about what the load lost, in the order they are told.
std::vector<std::string> LossMessages(const Document& document);

LoadOutcome OutcomeOf(const LoadLosses& losses);

/// The view pane's text: the shown lines with CR LF, then the note when the rest is not
/// shown; null when memory is short.
std::unique_ptr<char[]> MakeViewText(const Document& document);
