#pragma once
// System services: the Windows directory, profile files, DOS file services, the clock and
// the modules built into the program. Implemented on the C library (kernel/*.cpp).

#include "platform/types.h"

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>

namespace plat {

// ---- The Windows directory ----

/// $ORB_WINDIR when set, else $XDG_CONFIG_HOME/orb, else ~/.config/orb; created on demand.
/// Copies the path into buffer, cut to size - 1 characters and terminated. Returns the path's
/// full length: a result of size or more means the copy was cut. 0 when it cannot be made.
UINT GetWindowsDirectory(char* buffer, UINT size);
/// The same path for the platform's own use; empty when the folder cannot be made.
std::string WindowsDirectoryPath();
/// The Windows directory's path whether or not it exists; nothing is made (a run that only
/// reads the profiles leaves the disk as it was). Empty only when no home folder is known.
std::string WindowsDirectoryName();
/// Makes the Windows directory when it is missing. path gets the folder's path whether or not
/// it could be made (empty only when no home folder is known). 0, or the errno-style reason.
int PrepareWindowsDirectory(std::string* path);

// ---- Profile files ----
// A file name without a '/' lives in the Windows directory. Sections and keys compare
// without regard to ASCII letter case. Profile ints are signed 16-bit values: leading blanks,
// an optional '-', decimal digits up to the first other character; no digits gives 0, and a
// number beyond the 16-bit range is clamped to -32768 or 32767.

int GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* fileName);
/// Copies the value (or defaultValue, or "" for a null default) cut to size - 1 characters
/// and returns the count copied. A null key lists the section's key names, a null section
/// the file's section names: each NUL-terminated, the list ended by one more NUL; a name that
/// does not fit whole is left out, so the list stays double-NUL terminated, and the count is
/// then size - 2.
int GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer, int size,
                            const char* fileName);
/// Changes a key in place or appends it at the end of its section (a new section goes at the
/// end of the file). A null value deletes the key, a null key the whole section. Every other
/// line is kept. The file is replaced whole (temporary file, fsync, rename), never torn.
/// FALSE when nothing was written, including text that would break the file's lines (a CR or
/// LF anywhere, '=' in a key, ']' in a section name).
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const char* fileName);

/// Keeps a private profile in memory from now on: writes change only the copy, which every
/// read in this process sees, until FlushPrivateProfile or DropPrivateProfile. Holding a
/// profile already held does nothing. 0, or an errno-style code when the file exists but
/// cannot be read.
int HoldPrivateProfile(const char* fileName);
/// Writes a held profile back in one replace (nothing when it is unchanged) and ends the
/// hold, whether or not the write succeeded. 0, or the errno-style reason it was not written;
/// the file is then as it was.
int FlushPrivateProfile(const char* fileName);
/// Ends a hold without writing: the held writes are forgotten.
void DropPrivateProfile(const char* fileName);
bool IsPrivateProfileHeld(const char* fileName);

/// The writes of one scope to a private profile reach the file together in one replace, or
/// not at all: Commit flushes them, an uncommitted batch drops them. A profile already held
/// stays held; the batch's writes join that copy.
class ProfileWriteBatch {
public:
    explicit ProfileWriteBatch(const char* fileName);
    ~ProfileWriteBatch();
    ProfileWriteBatch(const ProfileWriteBatch&) = delete;
    ProfileWriteBatch& operator=(const ProfileWriteBatch&) = delete;

    /// 0, or the errno-style reason the file was left as it was.
    int Commit();

private:
    std::string fileName_;
    bool joined_ = false;
    bool done_ = false;
    int holdError_ = 0;
};

/// While one lives (the sessions keep one for the whole run), each profile file is read once,
/// at its first read, and every later read comes from that reading: settings read together
/// come from one save, whatever another process writes meanwhile, and a WIN.INI of thousands
/// of printers is not parsed again for every key. A write goes to the file as it is on disk
/// and the reading then holds what was written. Nested ones share the first one's reading.
class ProfileSnapshot {
public:
    ProfileSnapshot();
    ~ProfileSnapshot();
    ProfileSnapshot(const ProfileSnapshot&) = delete;
    ProfileSnapshot& operator=(const ProfileSnapshot&) = delete;
};

/// The same on WIN.INI.
int GetProfileInt(const char* section, const char* key, int defaultValue);
int GetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer, int size);
BOOL WriteProfileString(const char* section, const char* key, const char* value);

// ---- A run that leaves the profile files alone (the batch session) ----

/// An entry that holds for this run only: reads of fileName (a name as the profile functions
/// take it) find it before the file's own; a null value hides the file's key. Key lists and
/// section lists include it. Nothing is written.
void SetRunProfileEntry(const char* fileName, const char* section, const char* key, const char* value);
/// Forgets every run-only entry.
void ClearRunProfileEntries();
/// While set, every profile write is refused with FALSE and no file changes.
void SetProfileWritesRefused(bool refused);

// ---- DOS file services (for the framework's file stream) ----
// Every call returns 0 or an errno-style code.

/// The code DosOpenFile gives for a FIFO, device or socket: no errno says "not a regular
/// file", and "Invalid argument" would name no reason a user could act on.
inline constexpr int ERROR_NOT_REGULAR_FILE = 0x10000;
/// What a code of these calls means, in the system's words (strerror) or ours.
const char* FileErrorText(int code);

/// A DOS file handle; a POSIX descriptor on this platform.
using HFILE = int;
inline constexpr HFILE HFILE_ERROR = -1;

/// DOS access bits in the low byte of an open mode (0x3D02 is "open, read-write").
inline constexpr WORD OF_READ = 0x0000;
inline constexpr WORD OF_WRITE = 0x0001;
inline constexpr WORD OF_READWRITE = 0x0002;

/// Opens an existing regular file; only the access bits of openMode count (sharing bits are
/// ignored). Never creates a file.
int DosOpenFile(const char* fileName, WORD openMode, HFILE* file);
/// Creates the file or truncates it, opened read-write.
int DosCreateFile(const char* fileName, HFILE* file);
int DosReadFile(HFILE file, void* buffer, std::size_t count, std::size_t* bytesRead);
/// Writes all of data or reports why not; bytesWritten tells how much went out.
int DosWriteFile(HFILE file, const void* data, std::size_t count, std::size_t* bytesWritten);
inline constexpr int DOS_SEEK_SET = 0;
inline constexpr int DOS_SEEK_CUR = 1;
inline constexpr int DOS_SEEK_END = 2;
int DosSeekFile(HFILE file, std::int64_t offset, int origin, std::int64_t* position);
int DosFileSize(HFILE file, std::int64_t* size);
int DosCloseFile(HFILE file);

/// How much FillFrom may copy: it stops reading at the first byte past the bound, which is
/// MaxBytes bytes, MaxLines lines or a line of MaxLineBytes bytes. Lines end as the document
/// load ends them: a CR, an LF not right after a CR or a Ctrl-Z, a Ctrl-Z after text.
struct FillBound {
    std::int64_t MaxBytes = 0;
    int MaxLines = 0;
    std::int64_t MaxLineBytes = 0;
};

/// How a fill ended.
struct FillResult {
    /// errno-style: reading the descriptor failed; ECANCELED when a stop signal came.
    int ReadError = 0;
    /// errno-style: the temporary file could not be made or written.
    int WriteError = 0;
    /// The bound was reached with more to read; the rest stays unread.
    bool LeftUnread = false;
    /// How many bytes were left unread when the descriptor can tell (a regular file), else -1.
    std::int64_t UnreadBytes = -1;
};

/// A file of the program's own in the temporary folder ($TMPDIR, else /tmp), removed with
/// the object and locked while it lives, so a run that was killed leaves nothing the next one
/// does not sweep. It lets data that arrives on a pipe be read as a file.
class TemporaryFile {
public:
    TemporaryFile();
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    /// Sweeps what killed runs left in the temporary folder, makes the file and copies the
    /// descriptor into it (standard input is 0) up to the bound. On a read or write error no
    /// file is left; a bound reached keeps what was copied.
    FillResult FillFrom(int descriptor, const FillBound& bound);
    /// Empty until FillFrom copied something.
    const std::string& Path() const;
    /// Where the temporary files go.
    static std::string Folder();

private:
    struct Held;
    std::unique_ptr<Held> held_;
};

// ---- Stop signals ----

enum class StopOnInterrupt { Yes, No };

/// While one exists, TERM and HUP (and INT with StopOnInterrupt::Yes) ask the program to
/// stop: the first is only noted (StopSignal, and a byte on StopSignalDescriptor for a waiting
/// loop), a running print job is cancelled at its next page or at its end and the platform's
/// waits (standard input) give up; a second one ends the process at once. An entry makes it
/// as its first step, so no signal is lost while the program starts. One per process.
class StopSignals {
public:
    explicit StopSignals(StopOnInterrupt interrupt);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    struct sigaction savedInterrupt_ {};
    struct sigaction savedTerm_ {};
    struct sigaction savedHangup_ {};
    bool catchesInterrupt_ = false;
};

/// The first stop signal that came, 0 while none did.
int StopSignal();
/// Readable once a stop signal came; -1 while no StopSignals exists.
int StopSignalDescriptor();

/// Holds the stop signals back for one step that must not be cut in two (a PDF taking its
/// name): a signal that comes meanwhile arrives when the step is done.
class StopSignalsHeld {
public:
    StopSignalsHeld();
    ~StopSignalsHeld();
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

private:
    sigset_t saved_{};
};

// ---- Clock ----

struct DosTime {
    int Hour = 0;        // 0..23
    int Minute = 0;      // 0..59
    int Second = 0;      // 0..59
    int Hundredths = 0;  // 0..99
};

struct DosDate {
    int Year = 1980;    // four digits
    int Month = 1;      // 1..12
    int Day = 1;        // 1..31
    int DayOfWeek = 0;  // 0 = Sunday
};

/// Local time and date, or the override a test set (platform/testing.h).
DosTime DosGetTime();
DosDate DosGetDate();

// ---- Modules ----
// Modules are built into the program and registered by name; a module name is never
// opened as a file. "PDF.DRV", "pdf" and "Pdf.drv" all name module PDF.

struct ModuleExport {
    const char* Name = nullptr;
    FARPROC Proc = nullptr;
};

/// Registers a module with its exported entry points (names and pointers are copied).
/// FALSE for an empty name, a name with a path separator or '.', or a name already taken.
BOOL RegisterModule(const char* name, std::span<const ModuleExport> exports);
inline BOOL RegisterModule(const char* name, std::initializer_list<ModuleExport> exports) {
    return RegisterModule(name, std::span<const ModuleExport>(exports.begin(), exports.size()));
}

/// Error codes of LoadLibrary (a result below 32 is an error, not a module).
inline constexpr WORD ERROR_FILE_NOT_FOUND = 2;

/// Each load adds a reference; FreeLibrary of the last one unloads the module, after which
/// its handle is dead. An empty name, a path or an unknown module gives
/// HINSTANCE(ERROR_FILE_NOT_FOUND).
HINSTANCE LoadLibrary(const char* moduleName);
/// Null for a dead handle or a name the module does not export (names match exactly).
FARPROC GetProcAddress(HINSTANCE module, const char* procName);
/// FALSE for a handle that is not a loaded module.
BOOL FreeLibrary(HINSTANCE module);
/// References held on a loaded module; 0 when it is not loaded.
int GetModuleUsage(HINSTANCE module);

/// Procedure instances are the procedure itself here; the calls stay for the program.
template <class Proc>
Proc MakeProcInstance(Proc proc, HINSTANCE /*instance*/) {
    return proc;
}
template <class Proc>
void FreeProcInstance(Proc /*proc*/) {}

}  // namespace plat
