#pragma once
// What every printer driver's device shares: the module reference it holds, the escapes
// and the life of a job (open, pages, finished or cancelled, discarded on DeleteDC).

#include "platform/printers/preview_job.h"
#include "platform/qt_gdi.h"

#include <QPageLayout>

#include <optional>
#include <string>
#include <string_view>

namespace plat {
class PreviewPages;
}  // namespace plat

namespace plat::detail {

/// One reference on a loaded module, released when it goes.
class LoadedModule {
public:
    LoadedModule() = default;
    explicit LoadedModule(HINSTANCE module) : module_(module) {}
    ~LoadedModule();
    LoadedModule(LoadedModule&& other) noexcept : module_(other.module_) { other.module_ = HINSTANCE(); }
    LoadedModule& operator=(LoadedModule&& other) noexcept;
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    HINSTANCE Handle() const { return module_; }

private:
    HINSTANCE module_;
};

enum class ContextUse { Job, Information };

/// What CreateDC or CreateIC asks a driver for.
struct PrinterRequest {
    std::string Driver;
    std::string Device;
    std::string Port;
    ContextUse Use = ContextUse::Job;
};

/// The private export through which CreateDC and CreateIC get a driver's device; null when
/// the driver cannot serve that printer.
inline constexpr const char* CreateDeviceExport = "CreatePrinterDevice";
class PrinterJobDevice;
using CreatePrinterDeviceProc = std::unique_ptr<PrinterJobDevice> (*)(const PrinterRequest& request);

/// The name an escape has in logs: "STARTDOC", or its number when it has none here.
std::string EscapeName(int escape);

/// A driver's page as its job draws it: the sheet with its printable area, and device units
/// per inch.
struct JobPage {
    QPageLayout Layout;
    int Resolution = 0;
};

/// GetDeviceCaps answers of a page printer with the given printable area and resolution.
int PrinterCaps(int index, int horzRes, int vertRes, int dpiX, int dpiY);

class PrinterJobDevice : public Device {
public:
    explicit PrinterJobDevice(ContextUse use) : use_(use) {}

    /// Keeps the driver loaded for as long as this device lives.
    void HoldModule(LoadedModule module) { module_ = std::move(module); }

    /// The page a preview of this printer's job is drawn on; none for a driver that draws
    /// no pages.
    virtual std::optional<JobPage> PreviewPage() const { return std::nullopt; }
    /// From now on a job goes into pages, drawn on PreviewPage(), instead of the driver's
    /// output: nothing is written or submitted, and nobody is asked where it goes.
    void SendJobsTo(PreviewPages& pages) { preview_ = &pages; }

    QPainter* Painter() final;
    void DrawPlainGlyphs(QPainter& painter, QPointF origin, const QRawFont& raw,
                         const std::vector<PlainGlyph>& glyphs) final;
    void DrawShapedText(QPainter& painter, QPointF origin, const QString& text) final;
    void FillBackground(QPainter& painter, const QRect& area, const QColor& color) final;
    int Escape(HDC dc, int escape, int inCount, const void* in, void* out) final;
    void Close() final;
    std::string JobFailure() const final { return failure_; }
    bool SetDocumentTitle(std::string_view title) final;

protected:
    bool ForInformation() const { return use_ == ContextUse::Information; }

    /// How STARTDOC went: the output is open, it could not be opened, or the user was asked
    /// where the job goes and declined (the job then ends as a cancelled one, silently).
    enum class JobStart { Opened, Failed, Declined };
    /// STARTDOC: opens the output of a job with this title (already decoded from 8 bits).
    virtual JobStart OpenJob(const QString& title) = 0;
    /// The painter of the open job.
    virtual QPainter* JobPainter() = 0;
    /// NEWFRAME: the page drawn so far is done; false when the output already failed.
    virtual bool EndPage() = 0;
    /// ENDDOC: writes or submits the whole job.
    virtual bool FinishJob() = 0;
    /// The title the job's document carries: the one set for it, else the job's name.
    QString DocumentTitle(const QString& jobTitle) const;
    /// Says why the job failed, in the system's words; the first reason given is kept.
    void SetFailure(const QString& reason);
    /// The job goes without a trace: no file left, nothing submitted.
    virtual void DiscardJob() = 0;

    /// Lets a driver make an escape fail without doing its work (the TEST driver's Fail).
    virtual bool EscapeFails(int /*escape*/) const { return false; }
    /// Lines about the job for a recording driver.
    virtual void Log(std::string_view /*line*/) {}

private:
    enum class JobState { None, Open, Finished, Cancelled, Declined };

    int RunEscape(HDC dc, int escape, int inCount, const void* in);
    // The job's output: the driver's own, or the preview's pages.
    JobStart StartOutput(const QString& title);
    QPainter* OutputPainter();
    bool EndOutputPage();
    bool FinishOutput();
    void DiscardOutput();
    /// Calls the abort procedure; false when it asks to cancel the job.
    bool ContinueJob(HDC dc);
    void CancelJob();

    ContextUse use_;
    LoadedModule module_;
    JobState state_ = JobState::None;
    ABORTPROC abortProc_ = nullptr;
    std::string failure_;
    std::optional<std::string> documentTitle_;
    PreviewPages* preview_ = nullptr;
    PreviewJob previewJob_;
};

}  // namespace plat::detail
