#pragma once
// Helpers shared by the printer driver tests: WIN.INI set-up, logs, external tools and a
// private CUPS server that lives exactly as long as its object.

#include "platform/gdi.h"
#include "platform/kernel.h"
#include "support/tools.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace printer_test {

namespace fs = std::filesystem;

/// The whole file as bytes.
inline std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// Set by a test to have the next page eject cancel its job.
inline bool CancelJob = false;
inline plat::BOOL CancellingAbortProc(plat::HDC /*dc*/, int /*code*/) { return CancelJob ? plat::FALSE : plat::TRUE; }

/// Where a test job puts its lines: a monospace font of this cell height, the first line at
/// (Margin, Margin), each next one LineStep lower.
struct JobLayout {
    int FontHeight;
    int Margin;
    int LineStep;
};

/// Runs a job of these pages on dc as the program does (abort procedure, STARTDOC, a NEWFRAME
/// per page with the font selected again, ENDDOC) and deletes dc. Returns -1 when the job
/// cannot start, else the last escape's result (1 for a job that finished).
inline int PrintPages(plat::HDC dc, const std::vector<std::vector<std::string>>& pages, const char* title,
                      const JobLayout& layout) {
    if (plat::Escape(dc, plat::SETABORTPROC, 0, reinterpret_cast<const void*>(&CancellingAbortProc), nullptr) <= 0 ||
        plat::Escape(dc, plat::STARTDOC, static_cast<int>(std::strlen(title)), title, nullptr) <= 0) {
        plat::DeleteDC(dc);
        return -1;
    }
    plat::LOGFONT font;
    font.lfHeight = static_cast<std::int16_t>(layout.FontHeight);
    std::strcpy(font.lfFaceName, "DejaVu Sans Mono");
    const plat::HFONT created = plat::CreateFontIndirect(&font);
    const plat::HFONT previous = plat::SelectObject(dc, created);
    int result = 1;
    for (const std::vector<std::string>& page : pages) {
        int y = layout.Margin;
        for (const std::string& line : page) {
            plat::TextOut(dc, layout.Margin, y, line.c_str(), static_cast<int>(line.size()));
            y += layout.LineStep;
        }
        result = plat::Escape(dc, plat::NEWFRAME, 0, nullptr, nullptr);
        plat::SelectObject(dc, created);
        if (result <= 0) {
            break;
        }
    }
    if (result > 0) {
        result = plat::Escape(dc, plat::ENDDOC, 0, nullptr, nullptr);
    }
    plat::SelectObject(dc, previous);
    plat::DeleteDC(dc);
    plat::DeleteObject(created);
    return result;
}

/// The metrics of a font of this face and cell height selected into dc.
inline plat::TEXTMETRIC MetricsOf(plat::HDC dc, const char* face, int height) {
    plat::LOGFONT font;
    font.lfHeight = static_cast<std::int16_t>(height);
    std::strncpy(font.lfFaceName, face, sizeof font.lfFaceName - 1);
    const plat::HFONT created = plat::CreateFontIndirect(&font);
    const plat::HFONT previous = plat::SelectObject(dc, created);
    plat::TEXTMETRIC metrics;
    EXPECT_TRUE(plat::GetTextMetrics(dc, &metrics)) << face << " " << height;
    plat::SelectObject(dc, previous);
    plat::DeleteObject(created);
    return metrics;
}

/// Writes key=value pairs into one WIN.INI section.
inline void WriteSection(const char* section, std::initializer_list<std::pair<const char*, std::string>> entries) {
    for (const auto& [key, value] : entries) {
        ASSERT_TRUE(plat::WriteProfileString(section, key, value.c_str())) << section << " " << key;
    }
}

inline std::string ProfileValue(const char* section, const char* key) {
    char value[1024] = {};
    plat::GetProfileString(section, key, "<missing>", value, sizeof value);
    return value;
}

inline std::vector<std::string> ReadLines(const fs::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

using tools::SplitLines;
using tools::TestFolder;
using tools::UseNoCupsServer;

struct ToolResult {
    int ExitCode = -1;
    std::string Output;
    std::string Error;  // what it wrote on standard error
};

/// Runs a program with arguments (never through a shell) and collects its standard output.
inline ToolResult RunTool(const QString& program, const QStringList& arguments,
                          const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForStarted(10000) || !process.waitForFinished(60000)) {
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
}

inline std::string PdfText(const fs::path& pdf) {
    return RunTool("pdftotext", {"-layout", QString::fromStdString(pdf.string()), "-"}).Output;
}

inline std::string PdfInfo(const fs::path& pdf) {
    return RunTool("pdfinfo", {QString::fromStdString(pdf.string())}).Output;
}

inline fs::path SourceRoot() { return fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path(); }

/// A CUPS server of the test's own (scripts/cups-server): loopback and a socket only, its
/// state in a temporary folder; CUPS_SERVER points at it while it lives. Always stopped.
class PrivateCupsServer {
public:
    PrivateCupsServer() {
        std::string pattern = (fs::temp_directory_path() / "orb-cups-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            return;
        }
        dir_ = pattern;
        running_ = Script({"start", QString::fromStdString(dir_.string())});
        if (running_) {
            setenv("CUPS_SERVER", (dir_ / "cups.sock").c_str(), 1);
        }
    }
    ~PrivateCupsServer() {
        if (!dir_.empty()) {
            Script({"stop", QString::fromStdString(dir_.string())});
            unsetenv("CUPS_SERVER");
            std::error_code ignored;
            fs::remove_all(dir_, ignored);
        }
    }
    PrivateCupsServer(const PrivateCupsServer&) = delete;
    PrivateCupsServer& operator=(const PrivateCupsServer&) = delete;

    bool Running() const { return running_; }
    bool AddQueue(const std::string& name) {
        return Script({"add-queue", QString::fromStdString(dir_.string()), QString::fromStdString(name)});
    }
    /// The file the queue's device writes each job to.
    fs::path OutputOf(const std::string& queue) const { return dir_ / "out" / queue; }
    QProcessEnvironment Environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("CUPS_SERVER", QString::fromStdString((dir_ / "cups.sock").string()));
        return environment;
    }
    /// `lpstat -W <which> -o <queue>`: one line per job.
    std::string Jobs(const std::string& queue, const char* which) const {
        return RunTool("lpstat", {"-W", which, "-o", QString::fromStdString(queue)}, Environment()).Output;
    }

private:
    bool Script(const QStringList& arguments) {
        return RunTool("bash",
                       QStringList{QString::fromStdString((SourceRoot() / "scripts/cups-server").string())} + arguments)
                   .ExitCode == 0;
    }

    fs::path dir_;
    bool running_ = false;
};

}  // namespace printer_test
