#include "platform/session.h"

#include "platform/gdi/font_configuration.h"
#include "platform/kernel.h"
#include "platform/user/batch_output.h"

#include <QApplication>
#include <QImageReader>
#include <QSocketNotifier>
#include <QTimer>

#include <xcb/xcb.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace plat {

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

namespace {

/// A batch run's stderr carries the program's messages only; Qt's chatter about the
/// environment (no runtime folder, offscreen limits) would drown them.
void KeepQtQuiet(QtMsgType type, const QMessageLogContext& /*context*/, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    }
}

enum class SessionKind { Desktop, Batch };

/// A stop signal (platform/kernel.h) wakes the event loop with its byte. In a batch run the
/// shown windows are asked to close; a running job is cancelled by its printer, which sees
/// the signal at its next page. On the desktop (TERM, HUP: a logout) the dialogs close
/// first, a running job is cancelled, and then the main window closes as Exit closes it, its
/// settings saved.
class StopWatch {
public:
    explicit StopWatch(SessionKind kind) {
        const int fd = StopSignalDescriptor();
        if (fd < 0) {
            return;
        }
        notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this, fd, kind] {
            char bytes[16];
            while (read(fd, bytes, sizeof bytes) > 0) {
            }
            if (kind == SessionKind::Batch) {
                detail::AskShownWindowsToClose();
                return;
            }
            closing_.start();
        });
        // Each step waits for what the last one closed: a modal dialog ends only once its loop
        // runs again.
        closing_.setInterval(20);
        QObject::connect(&closing_, &QTimer::timeout, [this] {
            if (detail::CloseWindowsForStop(asked_)) {
                closing_.stop();
            }
        });
    }

private:
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer closing_;
    std::vector<HWND> asked_;
};

/// The X display the program would use when it cannot be reached there; "" when it answers,
/// when no X display is named, or when the platform needs none (QT_QPA_PLATFORM=offscreen).
std::string UnreachableDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform != nullptr && *platform != '\0') {
        const std::string_view first = std::string_view(platform).substr(0, std::string_view(platform).find(';'));
        if (first.substr(0, first.find(':')) != "xcb") {
            return {};
        }
    }
    const char* x11 = std::getenv("DISPLAY");
    if (x11 == nullptr || *x11 == '\0') {
        return {};
    }
    // The same connection Qt would make, made again to tell why Qt could not start.
    xcb_connection_t* connection = xcb_connect(x11, nullptr);
    const bool reached = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reached ? std::string() : std::string(x11);
}

/// Qt's messages while the application starts are held back. When it cannot start because
/// the X display does not answer, the program says so in one line, `<program>: cannot open the
/// display <name>`, and ends with status 1 instead of Qt's abort; otherwise they go on to the
/// handler before, as they came. Whether the display answers is asked only then: a connection
/// of its own at every start would cost a round trip, and an X server that resets when its
/// last client leaves (Xvfb) a reset before Qt's own connection is answered.
class StartMessages {
public:
    explicit StartMessages(std::string program) : program_(std::move(program)) {
        Active().store(this);
        previous_ = qInstallMessageHandler(&Hold);
    }
    ~StartMessages() {
        Release();
        Active().store(nullptr);
    }
    StartMessages(const StartMessages&) = delete;
    StartMessages& operator=(const StartMessages&) = delete;

    /// The application has started: the held messages go on, and the next go straight there.
    void Release() {
        std::vector<Held> held;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (released_) {
                return;
            }
            released_ = true;
            held.swap(held_);
        }
        qInstallMessageHandler(previous_);
        PassOn(held);
    }

private:
    struct Held {
        QtMsgType Type;
        std::optional<std::string> File;
        int Line;
        std::optional<std::string> Function;
        std::optional<std::string> Category;
        QString Text;
    };

    // Qt's handler is a plain function; messages may come from Qt's own threads.
    static std::atomic<StartMessages*>& Active() {
        static std::atomic<StartMessages*> active = nullptr;
        return active;
    }

    static std::optional<std::string> Copy(const char* text) {
        return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
    }
    static const char* Text(const std::optional<std::string>& text) {
        return text.has_value() ? text->c_str() : nullptr;
    }

    static void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        StartMessages* self = Active().load();
        if (self == nullptr) {
            return;
        }
        if (type == QtFatalMsg) {
            self->Fail(context, text);
            return;
        }
        {
            const std::lock_guard<std::mutex> lock(self->mutex_);
            if (!self->released_) {
                self->held_.push_back(
                    {type, Copy(context.file), context.line, Copy(context.function), Copy(context.category), text});
                return;
            }
        }
        self->previous_(type, context, text);  // came just as the hold ended
    }

    /// Qt aborts when this returns.
    void Fail(const QMessageLogContext& context, const QString& text) {
        if (const std::string display = UnreachableDisplay(); !display.empty() && !program_.empty()) {
            std::fprintf(stderr, "%s: cannot open the display %s\n", program_.c_str(), display.c_str());
            std::_Exit(1);
        }
        std::vector<Held> held;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            held.swap(held_);
        }
        PassOn(held);
        previous_(QtFatalMsg, context, text);
    }

    void PassOn(const std::vector<Held>& held) const {
        for (const Held& message : held) {
            const QMessageLogContext context(Text(message.File), message.Line, Text(message.Function),
                                             Text(message.Category));
            previous_(message.Type, context, message.Text);
        }
    }

    std::string program_;
    QtMessageHandler previous_ = nullptr;
    std::mutex mutex_;
    bool released_ = false;
    std::vector<Held> held_;
};

/// The program's file name, as it names itself in a message.
std::string ProgramName(char** argv) {
    if (argv == nullptr || argv[0] == nullptr) {
        return {};
    }
    const std::string_view path(argv[0]);
    return std::string(path.substr(path.find_last_of('/') + 1));
}

/// A folder Qt accepts as the runtime folder: ours, a folder, private to us.
bool IsPrivateFolder(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & 0777) == 0700;
}

}  // namespace

// Without one, Qt warns at every start and picks a folder itself.
void EnsureRuntimeFolder() {
    const char* current = std::getenv("XDG_RUNTIME_DIR");
    if (current != nullptr && *current != '\0' && IsPrivateFolder(current)) {
        return;
    }
    const char* temp = std::getenv("TMPDIR");
    const std::string base = (temp != nullptr && *temp == '/') ? temp : "/tmp";
    const std::string folder = base + "/orb-runtime-" + std::to_string(geteuid());
    if (mkdir(folder.c_str(), 0700) != 0 && !IsPrivateFolder(folder)) {
        // Someone else's, or not a folder: one of ours made on an earlier such run, else a
        // fresh one that no one can have prepared (kept for the next run, so there is one).
        std::error_code unreadable;
        const std::string prefix = "orb-runtime-" + std::to_string(geteuid()) + "-";
        for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(base, unreadable)) {
            const std::string name = entry.path().filename().string();
            if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0 &&
                IsPrivateFolder(entry.path().string())) {
                setenv("XDG_RUNTIME_DIR", entry.path().c_str(), 1);
                return;
            }
        }
        std::string pattern = folder + "-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            return;  // Qt then says what it does instead
        }
        setenv("XDG_RUNTIME_DIR", pattern.c_str(), 1);
        return;
    }
    if (IsPrivateFolder(folder)) {
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    }
}

struct PlatformSession::State {
    struct RuntimeFolder {
        RuntimeFolder() { EnsureRuntimeFolder(); }
    };
    // Loaded before Qt's font database asks fontconfig for it, so that both use this one: on a
    // thread of its own while Qt starts, which asks fontconfig nothing (and fontconfig is
    // thread-safe, were it asked).
    class FontConfiguration {
    public:
        FontConfiguration() {
            try {
                loading_ = std::jthread([] { detail::LoadFontConfiguration(); });
            } catch (const std::system_error&) {
                detail::LoadFontConfiguration();  // no thread to be had: here, then
            }
        }
        void Wait() {
            if (loading_.joinable()) {
                loading_.join();
            }
        }

    private:
        std::jthread loading_;
    };
    // Qt's index of its image-format plugins, built on a thread of its own while the program
    // makes its main window: the menu bar's extension button reads its standard icon through
    // it, and the index opens every plugin in the folder first. It is built under Qt's own
    // lock, so a reader that comes first waits for it rather than building it again. A batch
    // run shows no window and reads no image through it.
    class ImageFormatIndex {
    public:
        explicit ImageFormatIndex(SessionKind kind) {
            if (kind != SessionKind::Desktop) {
                return;
            }
            try {
                building_ = std::jthread([] { QImageReader::supportedImageFormats(); });
            } catch (const std::system_error&) {
                // no thread to be had: the first reader builds it
            }
        }

    private:
        std::jthread building_;
    };
    // The menu bar is always the window's own (its control-menu button lives in it), so Qt
    // need not ask the session bus for a desktop-wide menu bar before it makes one.
    struct WindowMenuBars {
        WindowMenuBars() { QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar); }
    };
    State(int& argc, char** argv, SessionKind kind)
        : Messages(kind == SessionKind::Desktop ? ProgramName(argv) : std::string()),
          Application(argc, argv),
          Formats(kind) {
        Fonts.Wait();
        Messages.Release();
    }
    // ORB.INI and WIN.INI are read once for the run (and again only after a write of ours).
    ProfileSnapshot Profiles;
    RuntimeFolder Runtime;  // before the application, which reads it
    FontConfiguration Fonts;
    StartMessages Messages;
    WindowMenuBars MenuBars;
    QApplication Application;
    ImageFormatIndex Formats;  // ends before the application
    std::unique_ptr<StopWatch> Stops;
};

PlatformSession::PlatformSession(int& argc, char** argv)
    : state_(std::make_unique<State>(argc, argv, SessionKind::Desktop)) {
    QApplication::setApplicationName(QStringLiteral("ORB"));
    state_->Stops = std::make_unique<StopWatch>(SessionKind::Desktop);
}

PlatformSession::PlatformSession(int& argc, char** argv, const BatchMode& batch) : batch_(true) {
    // Chosen before Qt starts: a batch run never needs or touches a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Nothing of a batch run lives in a GLib main loop; Qt's own dispatcher starts quicker.
    setenv("QT_NO_GLIB", "1", 1);
    qInstallMessageHandler(&KeepQtQuiet);
    state_ = std::make_unique<State>(argc, argv, SessionKind::Batch);
    QApplication::setApplicationName(QStringLiteral("ORB"));
    SetProfileWritesRefused(true);
    detail::SetBatchProgramName(batch.ProgramName);
    state_->Stops = std::make_unique<StopWatch>(SessionKind::Batch);
}

PlatformSession::~PlatformSession() {
    if (batch_) {
        state_->Stops.reset();
        detail::SetBatchProgramName(std::string());
        qInstallMessageHandler(nullptr);
        ClearRunProfileEntries();
        SetProfileWritesRefused(false);
    }
}

}  // namespace plat
