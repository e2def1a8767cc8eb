#pragma once
// The TEST driver: a printer that draws nothing and records every call of a job in its log,
// with resolutions, page size, fonts and failures as its WIN.INI section sets them.

#include "platform/printers/printer_job_device.h"
#include "platform/types.h"

#include <string>
#include <string_view>
#include <vector>

namespace plat::detail {

struct TestFont {
    std::string Face;
    int Type = 0;
    std::vector<int> Heights;
};

/// Parses `Name:Type:Height,Height,...;...`; entries without a name or a height are left out.
std::vector<TestFont> ParseTestFonts(std::string_view text);

/// Whether a comma-separated Exports list names the export (letter case ignored).
bool ListsExport(std::string_view exports, std::string_view name);

class TestDevice final : public PrinterJobDevice {
public:
    explicit TestDevice(const PrinterRequest& request);

    int Caps(int index) const override;
    bool Records() const override { return true; }
    void Record(std::string_view line) override;
    void EnumerateFonts(const char* face, const FontReport& report) override;
    TEXTMETRIC Metrics(const LOGFONT& font) const override;

protected:
    JobStart OpenJob(const QString& title) override;
    QPainter* JobPainter() override { return nullptr; }
    bool EndPage() override { return true; }
    bool FinishJob() override { return true; }
    void DiscardJob() override {}
    bool EscapeFails(int escape) const override;
    void Log(std::string_view line) override { Record(line); }

private:
    LOGFONT FaceLogFont(const TestFont& font, int height) const;

    int logPixelsX_;
    int logPixelsY_;
    int horzRes_;
    int vertRes_;
    int externalLeading_;
    std::vector<TestFont> fonts_;
    std::string fail_;
    std::string logPath_;
};

/// Appends one line to the log of a TEST printer's section (no log when Log is not absolute).
void AppendTestLog(std::string_view device, std::string_view port, std::string_view line);

void RegisterTestDriver();

}  // namespace plat::detail
