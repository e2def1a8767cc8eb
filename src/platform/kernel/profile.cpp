#include "platform/kernel.h"

#include "platform/testing.h"
#include "platform/text.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <stdlib.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plat {

namespace {

// Set only by tests that simulate a crash in the middle of a write.
bool failBeforeRename = false;
// Set for a run that must leave the profile files as they are.
bool writesRefused = false;

/// One entry that holds for this run only; no value hides the file's key.
struct RunEntry {
    std::string Path;
    std::string Section;
    std::string Key;
    std::optional<std::string> Value;
};

std::vector<RunEntry>& RunEntries() {
    static std::vector<RunEntry> entries;
    return entries;
}

/// ASCII letters folded to upper case: sections and keys compare so.
std::string Folded(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return folded;
}

/// Where each run entry stands in RunEntries(), by path, folded section and folded key: a
/// run of 10,000 printers looks each up in one step.
std::map<std::string, std::size_t>& RunEntryIndex() {
    static std::map<std::string, std::size_t> index;
    return index;
}

std::string RunEntryKey(std::string_view path, std::string_view section, std::string_view key) {
    std::string joined(path);
    joined += '\0';
    joined += Folded(section);
    joined += '\0';
    joined += Folded(key);
    return joined;
}

constexpr const char* WinIni = "WIN.INI";

// A CR at either end of a name or value is what is left of a line end, and goes with it.
std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

struct ProfileText {
    std::vector<std::string> Lines;
    std::string LineEnd = "\n";
};

/// A profile kept in memory: what the process reads and writes instead of the file.
struct HeldProfile {
    ProfileText Text;
    /// The lines as they were on disk when the hold began, to skip a flush that changes nothing.
    std::vector<std::string> OnDisk;
};

// The process's held profiles by path, as the old system cached its profile files. Only
// the GUI thread uses profiles.
std::map<std::string, HeldProfile>& HeldProfiles() {
    static std::map<std::string, HeldProfile> held;
    return held;
}

HeldProfile* FindHeld(const std::string& path) {
    std::map<std::string, HeldProfile>& held = HeldProfiles();
    const auto found = held.find(path);
    return found != held.end() ? &found->second : nullptr;
}

enum class LineKind { Other, Section, Entry };

struct ParsedLine {
    LineKind Kind = LineKind::Other;
    std::string_view Name;   // section name or key
    std::string_view Value;  // entries only
};

ParsedLine ParseLine(std::string_view line) {
    // A NUL ends a line's text, as it ends every name and value handed out: a key holding one
    // would split in a key list.
    const std::string_view text = Trim(line.substr(0, line.find('\0')));
    ParsedLine parsed;
    if (text.empty() || text.front() == ';') {
        return parsed;
    }
    if (text.front() == '[') {
        const std::size_t close = text.find(']');
        parsed.Kind = LineKind::Section;
        parsed.Name = Trim(text.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
        return parsed;
    }
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos || Trim(text.substr(0, equals)).empty()) {
        return parsed;
    }
    parsed.Kind = LineKind::Entry;
    parsed.Name = Trim(text.substr(0, equals));
    parsed.Value = Trim(text.substr(equals + 1));
    return parsed;
}

/// Lines [Header, End) of one section, its header line first.
struct SectionSpan {
    std::size_t Header = 0;
    std::size_t End = 0;
};

/// Where each section and key of a profile stands, built once for a snapshot: lookups in a
/// WIN.INI of 10,000 printers take one step, not a walk of the file.
struct ProfileIndex {
    /// The first section of each folded name.
    std::map<std::string, SectionSpan> Sections;
    /// Per first section (by its header line): the first line of each folded key.
    std::map<std::size_t, std::map<std::string, std::size_t>> Keys;
};

ProfileIndex BuildIndex(const ProfileText& text) {
    ProfileIndex index;
    std::map<std::string, std::size_t>* keys = nullptr;
    std::optional<std::size_t> open;
    for (std::size_t i = 0; i < text.Lines.size(); ++i) {
        const ParsedLine line = ParseLine(text.Lines[i]);
        if (line.Kind == LineKind::Section) {
            if (open) {
                index.Sections[Folded(ParseLine(text.Lines[*open]).Name)].End = i;
            }
            open.reset();
            keys = nullptr;
            const auto [at, added] = index.Sections.emplace(Folded(line.Name), SectionSpan{i, text.Lines.size()});
            if (added) {
                open = i;
                keys = &index.Keys[i];
            }
        } else if (line.Kind == LineKind::Entry && keys != nullptr) {
            keys->emplace(Folded(line.Name), i);
        }
    }
    return index;
}

std::optional<SectionSpan> FindSection(const ProfileText& text, std::string_view section,
                                       const ProfileIndex* index = nullptr) {
    if (index != nullptr) {
        const auto found = index->Sections.find(Folded(section));
        return found != index->Sections.end() ? std::optional<SectionSpan>(found->second) : std::nullopt;
    }
    for (std::size_t i = 0; i < text.Lines.size(); ++i) {
        const ParsedLine line = ParseLine(text.Lines[i]);
        if (line.Kind != LineKind::Section || !EqualsIgnoringAsciiCase(line.Name, section)) {
            continue;
        }
        SectionSpan span{i, i + 1};
        while (span.End < text.Lines.size() && ParseLine(text.Lines[span.End]).Kind != LineKind::Section) {
            ++span.End;
        }
        return span;
    }
    return std::nullopt;
}

std::optional<std::size_t> FindKey(const ProfileText& text, SectionSpan span, std::string_view key,
                                   const ProfileIndex* index = nullptr) {
    if (index != nullptr) {
        const auto keys = index->Keys.find(span.Header);
        if (keys == index->Keys.end()) {
            return std::nullopt;
        }
        const auto found = keys->second.find(Folded(key));
        return found != keys->second.end() ? std::optional<std::size_t>(found->second) : std::nullopt;
    }
    for (std::size_t i = span.Header + 1; i < span.End; ++i) {
        const ParsedLine line = ParseLine(text.Lines[i]);
        if (line.Kind == LineKind::Entry && EqualsIgnoringAsciiCase(line.Name, key)) {
            return i;
        }
    }
    return std::nullopt;
}

/// A name without a directory lives in the Windows directory.
std::optional<std::string> ProfilePath(const char* fileName) {
    if (fileName == nullptr || *fileName == '\0') {
        return std::nullopt;
    }
    if (std::strchr(fileName, '/') != nullptr) {
        return std::string(fileName);
    }
    // The folder is made by the first write, not by a read: a missing one still names the
    // profile, a held copy lives there, and writes fail with the folder's own reason.
    const std::string dir = WindowsDirectoryName();
    if (dir.empty()) {
        return std::nullopt;
    }
    return dir + "/" + fileName;
}

const RunEntry* FindRunEntry(const std::string& path, std::string_view section, std::string_view key) {
    if (RunEntries().empty()) {
        return nullptr;
    }
    const auto found = RunEntryIndex().find(RunEntryKey(path, section, key));
    return found != RunEntryIndex().end() ? &RunEntries()[found->second] : nullptr;
}

enum class LoadResult { Loaded, Missing, Unreadable };

LoadResult LoadProfileFile(const std::string& path, ProfileText* text) {
    HFILE file = HFILE_ERROR;
    const int openError = DosOpenFile(path.c_str(), OF_READ, &file);
    if (openError == ENOENT || openError == ENOTDIR) {
        return LoadResult::Missing;  // a folder that is not there holds no file either
    }
    if (openError != 0) {
        return LoadResult::Unreadable;
    }
    std::string content;
    char chunk[4096];
    for (;;) {
        std::size_t got = 0;
        if (DosReadFile(file, chunk, sizeof chunk, &got) != 0) {
            DosCloseFile(file);
            return LoadResult::Unreadable;
        }
        if (got == 0) {
            break;
        }
        content.append(chunk, got);
    }
    DosCloseFile(file);

    std::size_t start = 0;
    bool firstLine = true;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        const bool terminated = end != std::string::npos;
        if (!terminated) {
            end = content.size();
        }
        std::string line = content.substr(start, end - start);
        // A CR before the end is part of the line end, also on a last line without its LF.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
            if (firstLine && terminated) {
                text->LineEnd = "\r\n";
            }
        }
        firstLine = false;
        text->Lines.push_back(std::move(line));
        start = end + 1;
    }
    return LoadResult::Loaded;
}

/// The profile as this process sees it: the held copy, else the file.
LoadResult LoadProfile(const std::string& path, ProfileText* text) {
    if (const HeldProfile* held = FindHeld(path)) {
        *text = held->Text;
        return LoadResult::Loaded;
    }
    return LoadProfileFile(path, text);
}

/// One reading of a file, shared by every read while a ProfileSnapshot lives.
struct SnapshotEntry {
    LoadResult Result = LoadResult::Missing;
    ProfileText Text;
    ProfileIndex Index;
};

int snapshotDepth = 0;

std::map<std::string, SnapshotEntry>& Snapshots() {
    static std::map<std::string, SnapshotEntry> snapshots;
    return snapshots;
}

/// What a read sees of a profile, without a copy.
struct ProfileView {
    LoadResult Result = LoadResult::Missing;
    const ProfileText* Text = nullptr;
    const ProfileIndex* Index = nullptr;
};

/// The held copy, else the snapshot (read now when it is the first read), else the file read
/// into scratch.
ProfileView ViewProfile(const std::string& path, ProfileText& scratch) {
    if (const HeldProfile* held = FindHeld(path)) {
        return {LoadResult::Loaded, &held->Text, nullptr};
    }
    if (snapshotDepth > 0) {
        auto [at, added] = Snapshots().try_emplace(path);
        SnapshotEntry& entry = at->second;
        if (added) {
            entry.Result = LoadProfileFile(path, &entry.Text);
            entry.Index = BuildIndex(entry.Text);
        }
        return {entry.Result, &entry.Text, &entry.Index};
    }
    const LoadResult result = LoadProfileFile(path, &scratch);
    return {result, &scratch, nullptr};
}

/// A file this process has just written: the snapshot holds what it wrote.
void RefreshSnapshot(const std::string& path, const ProfileText& text) {
    if (snapshotDepth == 0) {
        return;
    }
    SnapshotEntry& entry = Snapshots()[path];
    entry.Result = LoadResult::Loaded;
    entry.Text = text;
    entry.Index = BuildIndex(entry.Text);
}

/// Closes and removes the temporary file unless it has been renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string pattern) : path_(std::move(pattern)) {
        fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
    }
    ~TemporaryFile() {
        Close();
        if (!kept_) {
            ::unlink(path_.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }
    const std::string& Path() const { return path_; }
    bool Close() {
        if (fd_ < 0) {
            return true;
        }
        const int fd = fd_;
        fd_ = -1;
        return DosCloseFile(fd) == 0;
    }
    void Keep() { kept_ = true; }

private:
    std::string path_;
    int fd_ = -1;
    bool kept_ = false;
};

void SyncDirectory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

int ErrorOr(int fallback) { return errno != 0 ? errno : fallback; }

/// A save killed between its temporary file and the rename leaves that file behind; one older
/// than a minute belongs to no save still running, since a save takes milliseconds.
void SweepStaleTemporaries(const std::string& dir, const std::string& fileName) {
    const std::string prefix = "." + fileName + ".";
    constexpr std::size_t RandomPart = 6;
    const auto now = std::filesystem::file_time_type::clock::now();
    std::error_code error;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(dir, error)) {
        const std::string name = entry.path().filename().string();
        std::error_code unreadable;
        if (name.size() == prefix.size() + RandomPart && name.compare(0, prefix.size(), prefix) == 0 &&
            entry.is_regular_file(unreadable) && !entry.is_symlink(unreadable) &&
            now - entry.last_write_time(unreadable) > std::chrono::minutes(1) && !unreadable) {
            std::filesystem::remove(entry.path(), unreadable);
        }
    }
}

// The new text goes to a temporary file beside the old one and is renamed over it only once
// it is on disk, so a crash at any point leaves either the old file or the new one whole.
// 0, or the errno-style reason nothing was replaced.
int SaveProfileFile(const std::string& path, const ProfileText& text) {
    std::string target = path;
    std::error_code error;
    if (std::filesystem::is_symlink(path, error)) {
        const std::filesystem::path resolved = std::filesystem::canonical(path, error);
        if (error) {
            return error.value();
        }
        target = resolved.string();
    }
    const std::filesystem::path targetPath(target);
    const std::string dir = targetPath.has_parent_path() ? targetPath.parent_path().string() : ".";

    std::string content;
    for (const std::string& line : text.Lines) {
        content += line;
        content += text.LineEnd;
    }

    if (std::error_code missing; !std::filesystem::is_directory(dir, missing) && dir == WindowsDirectoryName()) {
        if (const int made = PrepareWindowsDirectory(nullptr); made != 0) {
            return made;
        }
    }
    SweepStaleTemporaries(dir, targetPath.filename().string());
    errno = 0;
    TemporaryFile temporary(dir + "/." + targetPath.filename().string() + ".XXXXXX");
    if (!temporary.IsOpen()) {
        return ErrorOr(EIO);
    }
    struct stat old {};
    const mode_t mode = ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    if (::fchmod(temporary.Descriptor(), mode) != 0) {
        return ErrorOr(EIO);
    }
    std::size_t written = 0;
    if (const int writeError = DosWriteFile(temporary.Descriptor(), content.data(), content.size(), &written)) {
        return writeError;
    }
    errno = 0;
    if (::fsync(temporary.Descriptor()) != 0 || !temporary.Close()) {
        return ErrorOr(EIO);
    }
    if (failBeforeRename) {
        return EIO;
    }
    errno = 0;
    if (::rename(temporary.Path().c_str(), target.c_str()) != 0) {
        return ErrorOr(EIO);
    }
    temporary.Keep();
    SyncDirectory(dir);
    return 0;
}

/// Stores the text where the process keeps the profile: the held copy, else the file.
int StoreProfile(const std::string& path, const ProfileText& text) {
    if (HeldProfile* held = FindHeld(path)) {
        held->Text = text;
        return 0;
    }
    const int error = SaveProfileFile(path, text);
    if (error == 0) {
        RefreshSnapshot(path, text);
    }
    return error;
}

int CopyBounded(char* buffer, int size, std::string_view text) {
    return size <= 0 ? 0 : static_cast<int>(plat::CopyBounded(buffer, static_cast<std::size_t>(size), text));
}

// Each name NUL-terminated, then one more NUL. A name that does not fit whole is left out
// with all after it: a cut name would name a key that is not there. A list cut short counts
// size - 2, as the classic functions do, so a caller knows to ask again with more room.
int CopyNameList(char* buffer, int size, const std::vector<std::string_view>& names) {
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    const std::size_t room = static_cast<std::size_t>(size);
    std::size_t used = 0;
    bool cut = false;
    for (std::string_view name : names) {
        if (used + name.size() + 2 > room) {
            cut = true;
            break;
        }
        std::memcpy(buffer + used, name.data(), name.size());
        used += name.size();
        buffer[used++] = '\0';
    }
    buffer[used] = '\0';
    if (used + 1 < room) {
        buffer[used + 1] = '\0';
    }
    return cut && size >= 2 ? size - 2 : static_cast<int>(used);
}

/// Names in the order they come, each once whatever its letter case.
struct NameList {
    std::vector<std::string_view> Names;
    std::set<std::string> Seen;

    void Add(std::string_view name) {
        if (!name.empty() && Seen.insert(Folded(name)).second) {
            Names.push_back(name);
        }
    }
};

int ParseProfileInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value <= 32768) {
            value = value * 10 + (text[i] - '0');
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > 32767) {
        return 32767;
    }
    if (value < -32768) {
        return -32768;
    }
    return static_cast<int>(value);
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// Text that would read back as something else (a section header, a comment, another line)
// is refused rather than written.
bool IsWritableSection(std::string_view section) {
    return !Trim(section).empty() && !HasLineBreak(section) && section.find(']') == std::string_view::npos;
}

bool IsWritableKey(std::string_view key) {
    const std::string_view name = Trim(key);
    return !name.empty() && !HasLineBreak(key) && key.find('=') == std::string_view::npos && name.front() != '[' &&
           name.front() != ';';
}

/// Where a new key goes: after the section's last entry (or its last text when it has none),
/// so blank lines and comments before the next section stay with that section.
std::size_t NewKeyPosition(const ProfileText& text, SectionSpan span) {
    std::size_t after = span.Header;
    std::size_t lastText = span.Header;
    bool hasEntry = false;
    for (std::size_t i = span.Header + 1; i < span.End; ++i) {
        const ParsedLine line = ParseLine(text.Lines[i]);
        if (line.Kind == LineKind::Entry) {
            after = i;
            hasEntry = true;
        } else if (!Trim(text.Lines[i]).empty()) {
            lastText = i;
        }
    }
    return (hasEntry ? after : lastText) + 1;
}

}  // namespace

int GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer, int size,
                            const char* fileName) {
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    const std::string_view fallback = defaultValue != nullptr ? defaultValue : "";
    ProfileText scratch;
    const std::optional<std::string> path = ProfilePath(fileName);
    const ProfileView view = path ? ViewProfile(*path, scratch) : ProfileView{LoadResult::Missing, &scratch, nullptr};
    const ProfileText& text = *view.Text;
    const bool loaded = view.Result == LoadResult::Loaded;

    const std::string runPath = path.value_or(std::string());
    if (section == nullptr) {
        NameList names;
        if (loaded) {
            for (const std::string& line : text.Lines) {
                const ParsedLine parsed = ParseLine(line);
                if (parsed.Kind == LineKind::Section) {
                    names.Add(parsed.Name);
                }
            }
        }
        for (const RunEntry& entry : RunEntries()) {
            if (entry.Path == runPath && entry.Value) {
                names.Add(entry.Section);
            }
        }
        return CopyNameList(buffer, size, names.Names);
    }
    const std::optional<SectionSpan> span = loaded ? FindSection(text, section, view.Index) : std::nullopt;
    if (key == nullptr) {
        NameList names;
        if (span) {
            for (std::size_t i = span->Header + 1; i < span->End; ++i) {
                const ParsedLine parsed = ParseLine(text.Lines[i]);
                if (parsed.Kind != LineKind::Entry) {
                    continue;
                }
                const RunEntry* hidden = FindRunEntry(runPath, section, parsed.Name);
                if (hidden == nullptr || hidden->Value) {
                    names.Add(parsed.Name);
                }
            }
        }
        for (const RunEntry& entry : RunEntries()) {
            if (entry.Path == runPath && entry.Value && EqualsIgnoringAsciiCase(entry.Section, section)) {
                names.Add(entry.Key);
            }
        }
        return CopyNameList(buffer, size, names.Names);
    }
    if (const RunEntry* entry = FindRunEntry(runPath, section, Trim(key))) {
        return CopyBounded(buffer, size, entry->Value ? std::string_view(*entry->Value) : fallback);
    }
    if (span) {
        if (const std::optional<std::size_t> line = FindKey(text, *span, Trim(key), view.Index)) {
            return CopyBounded(buffer, size, ParseLine(text.Lines[*line]).Value);
        }
    }
    return CopyBounded(buffer, size, fallback);
}

int GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* fileName) {
    if (section == nullptr || key == nullptr) {
        return defaultValue;
    }
    const std::optional<std::string> path = ProfilePath(fileName);
    if (!path) {
        return defaultValue;
    }
    if (const RunEntry* entry = FindRunEntry(*path, section, Trim(key))) {
        return entry->Value ? ParseProfileInt(*entry->Value) : defaultValue;
    }
    ProfileText scratch;
    const ProfileView view = ViewProfile(*path, scratch);
    if (view.Result != LoadResult::Loaded) {
        return defaultValue;
    }
    const std::optional<SectionSpan> span = FindSection(*view.Text, section, view.Index);
    if (!span) {
        return defaultValue;
    }
    const std::optional<std::size_t> line = FindKey(*view.Text, *span, Trim(key), view.Index);
    if (!line) {
        return defaultValue;
    }
    return ParseProfileInt(ParseLine(view.Text->Lines[*line]).Value);
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const char* fileName) {
    if (writesRefused || section == nullptr || !IsWritableSection(section) || (key != nullptr && !IsWritableKey(key)) ||
        (value != nullptr && HasLineBreak(value))) {
        return FALSE;
    }
    const std::optional<std::string> path = ProfilePath(fileName);
    if (!path) {
        return FALSE;
    }
    ProfileText text;
    const LoadResult load = LoadProfile(*path, &text);
    if (load == LoadResult::Unreadable) {
        // Writing now would replace a file that could not be read with a near-empty one.
        return FALSE;
    }
    const std::vector<std::string> before = text.Lines;
    const std::optional<SectionSpan> span = FindSection(text, section);

    if (key == nullptr) {
        if (span) {
            text.Lines.erase(text.Lines.begin() + static_cast<std::ptrdiff_t>(span->Header),
                             text.Lines.begin() + static_cast<std::ptrdiff_t>(span->End));
        }
    } else if (value == nullptr) {
        if (span) {
            if (const std::optional<std::size_t> line = FindKey(text, *span, Trim(key))) {
                text.Lines.erase(text.Lines.begin() + static_cast<std::ptrdiff_t>(*line));
            }
        }
    } else {
        std::string entry = std::string(Trim(key)) + "=" + value;
        if (!span) {
            if (!text.Lines.empty() && !Trim(text.Lines.back()).empty()) {
                text.Lines.emplace_back();
            }
            text.Lines.push_back("[" + std::string(Trim(section)) + "]");
            text.Lines.push_back(std::move(entry));
        } else if (const std::optional<std::size_t> line = FindKey(text, *span, Trim(key))) {
            text.Lines[*line] = std::move(entry);
        } else {
            text.Lines.insert(text.Lines.begin() + static_cast<std::ptrdiff_t>(NewKeyPosition(text, *span)),
                              std::move(entry));
        }
    }
    if (text.Lines == before) {
        return TRUE;
    }
    return StoreProfile(*path, text) == 0 ? TRUE : FALSE;
}

int GetProfileInt(const char* section, const char* key, int defaultValue) {
    return GetPrivateProfileInt(section, key, defaultValue, WinIni);
}

int GetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer, int size) {
    return GetPrivateProfileString(section, key, defaultValue, buffer, size, WinIni);
}

BOOL WriteProfileString(const char* section, const char* key, const char* value) {
    return WritePrivateProfileString(section, key, value, WinIni);
}

int HoldPrivateProfile(const char* fileName) {
    const std::optional<std::string> path = ProfilePath(fileName);
    if (!path) {
        return ENOENT;
    }
    if (FindHeld(*path) != nullptr) {
        return 0;
    }
    HeldProfile held;
    if (LoadProfileFile(*path, &held.Text) == LoadResult::Unreadable) {
        // A copy of nothing would later replace a file that could not be read.
        return EACCES;
    }
    held.OnDisk = held.Text.Lines;
    HeldProfiles().emplace(*path, std::move(held));
    return 0;
}

int FlushPrivateProfile(const char* fileName) {
    const std::optional<std::string> path = ProfilePath(fileName);
    if (!path) {
        return ENOENT;
    }
    const auto found = HeldProfiles().find(*path);
    if (found == HeldProfiles().end()) {
        return 0;
    }
    const HeldProfile held = std::move(found->second);
    HeldProfiles().erase(found);
    if (held.Text.Lines == held.OnDisk) {
        return 0;
    }
    const int error = SaveProfileFile(*path, held.Text);
    if (error == 0) {
        RefreshSnapshot(*path, held.Text);
    }
    return error;
}

void DropPrivateProfile(const char* fileName) {
    if (const std::optional<std::string> path = ProfilePath(fileName)) {
        HeldProfiles().erase(*path);
    }
}

bool IsPrivateProfileHeld(const char* fileName) {
    const std::optional<std::string> path = ProfilePath(fileName);
    return path && FindHeld(*path) != nullptr;
}

ProfileWriteBatch::ProfileWriteBatch(const char* fileName) : fileName_(fileName != nullptr ? fileName : "") {
    joined_ = IsPrivateProfileHeld(fileName_.c_str());
    holdError_ = joined_ ? 0 : HoldPrivateProfile(fileName_.c_str());
}

ProfileWriteBatch::~ProfileWriteBatch() {
    if (!done_ && !joined_) {
        DropPrivateProfile(fileName_.c_str());
    }
}

int ProfileWriteBatch::Commit() {
    if (done_) {
        return 0;
    }
    done_ = true;
    if (holdError_ != 0) {
        return holdError_;
    }
    return joined_ ? 0 : FlushPrivateProfile(fileName_.c_str());
}

ProfileSnapshot::ProfileSnapshot() { ++snapshotDepth; }

ProfileSnapshot::~ProfileSnapshot() {
    if (--snapshotDepth == 0) {
        Snapshots().clear();
    }
}

void SetProfileWriteFailsBeforeRename(bool fails) { failBeforeRename = fails; }

void SetRunProfileEntry(const char* fileName, const char* section, const char* key, const char* value) {
    const std::optional<std::string> path = ProfilePath(fileName);
    if (!path || section == nullptr || key == nullptr) {
        return;
    }
    std::optional<std::string> entryValue;
    if (value != nullptr) {
        entryValue = std::string(Trim(value));
    }
    std::vector<RunEntry>& entries = RunEntries();
    const auto [at, added] = RunEntryIndex().emplace(RunEntryKey(*path, Trim(section), Trim(key)), entries.size());
    if (!added) {
        entries[at->second].Value = std::move(entryValue);
        return;
    }
    entries.push_back({*path, std::string(Trim(section)), std::string(Trim(key)), std::move(entryValue)});
}

void ClearRunProfileEntries() {
    RunEntries().clear();
    RunEntryIndex().clear();
}

void SetProfileWritesRefused(bool refused) { writesRefused = refused; }

}  // namespace plat
