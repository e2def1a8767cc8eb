/*
 * Runs a print job as a small state machine driven by printer escapes. Escape first lets the
 * driver make a call fail, hands the rest to RunEscape and logs the result; RunEscape checks the
 * job's state before it touches the output. The output is reached through helpers that choose
 * between the driver's own hooks and the preview's pages, so both follow the same state rules. A
 * job must be opened by STARTDOC before pages can be ended or the job finished, and once it is
 * finished or cancelled there is no painter until the next STARTDOC.
 */
#include "platform/printers/printer_job_device.h"

#include "platform/kernel.h"
#include "platform/preview.h"
#include "platform/printers/pdf_page_device.h"
#include "platform/text_codec.h"

#include <cmath>
#include <cstring>

namespace plat::detail {

LoadedModule::~LoadedModule() {
    if (module_) {
        FreeLibrary(module_);
    }
}

LoadedModule& LoadedModule::operator=(LoadedModule&& other) noexcept {
    // Without this test a move onto itself would free the module and then lose the handle.
    if (this != &other) {
        if (module_) {
            FreeLibrary(module_);
        }
        module_ = other.module_;
        other.module_ = HINSTANCE();
    }
    return *this;
}

std::string EscapeName(int escape) {
    switch (escape) {
    case NEWFRAME: return "NEWFRAME";
    case ABORTDOC: return "ABORTDOC";
    case SETABORTPROC: return "SETABORTPROC";
    case STARTDOC: return "STARTDOC";
    case ENDDOC: return "ENDDOC";
    default: return std::to_string(escape);
    }
}

int PrinterCaps(int index, int horzRes, int vertRes, int dpiX, int dpiY) {
    // Device pixels to whole millimetres, rounded: 2400 pixels at 300 dpi are 203.2 mm, given as
    // 203. A resolution of zero or less gives 0 instead of a division by zero.
    const auto millimetres = [](int pixels, int dpi) {
        return dpi > 0 ? static_cast<int>(std::lround(pixels * 25.4 / dpi)) : 0;
    };
    switch (index) {
    case DRIVERVERSION: return 0x0100;
    case TECHNOLOGY: return DT_RASPRINTER;
    case HORZSIZE: return millimetres(horzRes, dpiX);
    case VERTSIZE: return millimetres(vertRes, dpiY);
    case HORZRES: return horzRes;
    case VERTRES: return vertRes;
    case BITSPIXEL: return 1;
    case PLANES: return 1;
    // Agrees with one plane of one bit per pixel: two colours.
    case NUMCOLORS: return 2;
    case LOGPIXELSX: return dpiX;
    case LOGPIXELSY: return dpiY;
    default: return 0;
    }
}

// Null outside an open job, so a declined or cancelled job offers nothing to draw on.
QPainter* PrinterJobDevice::Painter() { return state_ == JobState::Open ? OutputPainter() : nullptr; }

PrinterJobDevice::JobStart PrinterJobDevice::StartOutput(const QString& title) {
    if (preview_ == nullptr) {
        return OpenJob(title);
    }
    // With a preview set, OpenJob is not called, so this path ends in Opened or Failed but not in
    // Declined.
    const std::optional<JobPage> page = PreviewPage();
    if (!page || !previewJob_.Open(page->Layout, page->Resolution, title)) {
        SetFailure(QStringLiteral("the preview could not be made"));
        return JobStart::Failed;
    }
    return JobStart::Opened;
}

QPainter* PrinterJobDevice::OutputPainter() { return preview_ != nullptr ? previewJob_.Painter() : JobPainter(); }

bool PrinterJobDevice::EndOutputPage() { return preview_ != nullptr ? previewJob_.EndPage() : EndPage(); }

bool PrinterJobDevice::FinishOutput() {
    if (preview_ == nullptr) {
        return FinishJob();
    }
    std::string pdf;
    if (!previewJob_.Finish(pdf)) {
        SetFailure(QStringLiteral("the preview could not be made"));
        return false;
    }
    // Reached only after Finish succeeded, so the preview is not handed a document from a failed
    // job.
    preview_->TakeDocument(std::move(pdf));
    return true;
}

void PrinterJobDevice::DiscardOutput() {
    if (preview_ != nullptr) {
        previewJob_.Discard();
    } else {
        DiscardJob();
    }
}

namespace {

/// The PDF pages a job is drawn into, or null: they take its text, keeping each glyph's
/// character so the text reads back exactly, and its backgrounds themselves.
PdfPageDevice* PdfPagesOf(const QPainter& painter) { return dynamic_cast<PdfPageDevice*>(painter.device()); }

}  // namespace

void PrinterJobDevice::DrawPlainGlyphs(QPainter& painter, QPointF origin, const QRawFont& raw,
                                       const std::vector<PlainGlyph>& glyphs) {
    // The painter's own device decides, not whether a preview is set, so a driver that paints on
    // PDF pages takes this path too.
    if (auto* pages = PdfPagesOf(painter); pages != nullptr) {
        pages->DrawPlainGlyphs(painter, origin, raw, glyphs);
        return;
    }
    Device::DrawPlainGlyphs(painter, origin, raw, glyphs);
}

void PrinterJobDevice::DrawShapedText(QPainter& painter, QPointF origin, const QString& text) {
    if (auto* pages = PdfPagesOf(painter); pages != nullptr) {
        pages->DrawShapedText(painter, origin, text);
        return;
    }
    Device::DrawShapedText(painter, origin, text);
}

void PrinterJobDevice::FillBackground(QPainter& painter, const QRect& area, const QColor& color) {
    if (auto* pages = PdfPagesOf(painter); pages != nullptr) {
        pages->FillBackground(painter, area, color);
        return;
    }
    Device::FillBackground(painter, area, color);
}

bool PrinterJobDevice::SetDocumentTitle(std::string_view title) {
    // The title is fixed once the job is open; an information context has no job to name.
    if (ForInformation() || state_ == JobState::Open) {
        return false;
    }
    documentTitle_ = std::string(title);
    return true;
}

QString PrinterJobDevice::DocumentTitle(const QString& jobTitle) const {
    // Set and empty are different here: an empty title that was set still replaces the job's name.
    // The bytes are kept as given and decoded only when asked for.
    return documentTitle_ ? DecodeText(*documentTitle_) : jobTitle;
}

void PrinterJobDevice::SetFailure(const QString& reason) {
    if (failure_.empty()) {
        failure_ = EncodeText(reason);
    }
}

int PrinterJobDevice::Escape(HDC dc, int escape, int inCount, const void* in, void* /*out*/) {
    int result = 0;
    // Asked before RunEscape, so a failure made here leaves the job's state as it was: after a
    // failed NEWFRAME the job is still open and ABORTDOC can end it.
    if (EscapeFails(escape)) {
        SetFailure(
            QStringLiteral("%1 failed as the printer's settings ask").arg(QString::fromStdString(EscapeName(escape))));
        result = SP_ERROR;
    } else {
        result = RunEscape(dc, escape, inCount, in);
    }
    Log("ESCAPE " + EscapeName(escape) + " -> " + std::to_string(result));
    return result;
}

int PrinterJobDevice::RunEscape(HDC dc, int escape, int inCount, const void* in) {
    switch (escape) {
    // Accepted in any state, so it can come before STARTDOC. A null pointer takes the procedure
    // away, and ContinueJob then goes on without asking.
    case SETABORTPROC:
        // The procedure travels in the input pointer, as the program passes it.
        abortProc_ = reinterpret_cast<ABORTPROC>(const_cast<void*>(in));
        return 1;
    case STARTDOC: {
        // Only an open job blocks a new one; after a finished, cancelled or declined job STARTDOC
        // may start another.
        if (ForInformation() || state_ == JobState::Open) {
            return SP_ERROR;
        }
        std::string title;
        // The count bounds the read and a zero byte ends it earlier: "Report" with a terminator
        // and a count of 20 gives 6 characters. No input gives an empty title.
        if (in != nullptr && inCount > 0) {
            const char* text = static_cast<const char*>(in);
            title.assign(text, strnlen(text, static_cast<std::size_t>(inCount)));
        }
        switch (StartOutput(DecodeText(title))) {
        case JobStart::Opened: state_ = JobState::Open; return 1;
        case JobStart::Failed: return SP_ERROR;
        case JobStart::Declined:
            // Started, so that the program does not report a failure; the next
            // escape ends it as a job the user cancelled.
            state_ = JobState::Declined;
            return 1;
        }
        return SP_ERROR;
    }
    case NEWFRAME:
        // The state stays Declined, so each further NEWFRAME gets the same answer until ENDDOC or
        // ABORTDOC ends the job.
        if (state_ == JobState::Declined) {
            return SP_USERABORT;
        }
        if (state_ != JobState::Open) {
            return SP_ERROR;
        }
        if (!EndOutputPage()) {
            // The output failed under this page: nothing more is written.
            CancelJob();
            return SP_ERROR;
        }
        if (!ContinueJob(dc)) {
            CancelJob();
            return SP_APPABORT;
        }
        return 1;
    case ENDDOC:
        if (state_ == JobState::Declined) {
            state_ = JobState::Cancelled;
            return SP_USERABORT;
        }
        if (state_ != JobState::Open) {
            return SP_ERROR;
        }
        // Asked before FinishOutput, the last point where the job can be dropped before it is
        // written or submitted.
        if (!ContinueJob(dc)) {
            CancelJob();
            return SP_APPABORT;
        }
        if (!FinishOutput()) {
            // A job that could not be written or submitted leaves nothing half done; one
            // stopped by a signal while it finished was cancelled, not failed.
            CancelJob();
            return StopSignal() != 0 ? SP_APPABORT : SP_ERROR;
        }
        state_ = JobState::Finished;
        return 1;
    case ABORTDOC:
        // No output was opened for a declined job, so there is nothing to discard and only the
        // state changes.
        if (state_ == JobState::Declined) {
            state_ = JobState::Cancelled;
            return 1;
        }
        if (state_ != JobState::Open) {
            return SP_ERROR;
        }
        CancelJob();
        return 1;
    // Zero is the answer for an escape that is not implemented.
    default: return 0;
    }
}

bool PrinterJobDevice::ContinueJob(HDC dc) {
    if (StopSignal() != 0) {
        // Whatever the program's abort procedure says: the process was asked to stop.
        return false;
    }
    if (abortProc_ == nullptr) {
        return true;
    }
    // The second argument is the error code; 0 tells the procedure that nothing is wrong and it is
    // only being asked whether to go on.
    const BOOL goOn = abortProc_(dc, 0);
    Log("ABORTPROC -> " + std::to_string(goOn));
    return goOn != FALSE;
}

void PrinterJobDevice::CancelJob() {
    DiscardOutput();
    state_ = JobState::Cancelled;
}

void PrinterJobDevice::Close() {
    // Only an open job still has output to drop; CancelJob already discarded a cancelled one. The
    // state is reset after both tests because the second needs it too, and a repeated Close then
    // discards nothing.
    if (state_ == JobState::Open) {
        DiscardOutput();
    }
    if (state_ == JobState::Open || state_ == JobState::Cancelled || state_ == JobState::Declined) {
        Log("DISCARD");
    }
    state_ = JobState::None;
    Log("DELETEDC");
}

}  // namespace plat::detail
