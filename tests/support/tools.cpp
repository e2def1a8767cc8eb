/*
 * Runs external programs to their end through QProcess, cuts text into lines, and keeps a test's
 * folders and CUPS socket path under plat::WindowsDirectoryPath().
 */
#include "support/tools.h"

#include "platform/kernel.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdlib>

namespace tools {

ToolResult RunTool(const std::string& program, const std::vector<std::string>& arguments, int timeout_ms) {
    QStringList qtArguments;
    for (const std::string& argument : arguments) {
        qtArguments.push_back(QString::fromStdString(argument));
    }
    QProcess process;
    process.start(QString::fromStdString(program), qtArguments);
    ToolResult result;
    // Starting has its own limit of 10 seconds, apart from timeout_ms. If either wait fails, the
    // defaults go back (Finished false, ExitCode -1), and the QProcess destructor kills a program
    // that is still running.
    if (!process.waitForStarted(10000) || !process.waitForFinished(timeout_ms)) {
        return result;
    }
    result.Finished = true;
    result.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.Output = process.readAllStandardOutput().toStdString();
    return result;
}

// A final newline adds no empty line, but blank lines in between are kept: "a\n\nb\n" gives "a",
// "" and "b". Empty text gives no lines.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

std::filesystem::path TestFolder(const std::string& name) {
    std::filesystem::path folder = std::filesystem::path(plat::WindowsDirectoryPath()) / name;
    std::filesystem::create_directories(folder);
    return folder;
}

void UseNoCupsServer() {
    setenv("CUPS_SERVER", (std::filesystem::path(plat::WindowsDirectoryPath()) / "no-cups.sock").c_str(), 1);
}

}  // namespace tools
