#pragma once
// Running the tools a test reads its output back with (pdftotext, pdfinfo), and the folders and
// services a test keeps to itself. No Qt type appears here.

#include <filesystem>
#include <string>
#include <vector>

namespace tools {

struct ToolResult {
    bool Finished = false;  // started, and ended before the time allowed ran out
    int ExitCode = -1;      // -1 unless it finished and exited normally
    std::string Output;     // its standard output
};

/// Runs program with arguments (never through a shell), waiting up to timeout_ms for it to end.
ToolResult RunTool(const std::string& program, const std::vector<std::string>& arguments, int timeout_ms = 60000);

/// The lines of text, without their newlines.
std::vector<std::string> SplitLines(const std::string& text);

/// A folder of its own inside the test's private Windows directory.
std::filesystem::path TestFolder(const std::string& name);

/// Points CUPS at a socket where no server listens, so no test reaches the system's service.
void UseNoCupsServer();

}  // namespace tools
