#include "platform/printers/pdf_driver.h"

#include "platform/kernel.h"
#include "platform/printers.h"
#include "platform/printers/pdf_setup_dialog.h"
#include "platform/printers/printer_section.h"
#include "platform/printers/setup_dialog.h"
#include "platform/text_codec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace plat::detail {

namespace {

constexpr int kMaxFreshNames = 10000;

QPageSize::PageSizeId LocalePaper() {
    return QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter : QPageSize::A4;
}

std::optional<QPageSize::PageSizeId> PaperNamed(const std::string& name) {
    for (QPageSize::PageSizeId paper : {QPageSize::A4, QPageSize::Letter, QPageSize::Legal}) {
        if (EqualsIgnoringCase(name, PaperName(paper))) {
            return paper;
        }
    }
    return std::nullopt;
}

std::int16_t DevModePaper(QPageSize::PageSizeId paper) {
    switch (paper) {
        case QPageSize::Letter: return DMPAPER_LETTER;
        case QPageSize::Legal: return DMPAPER_LEGAL;
        default: return DMPAPER_A4;
    }
}

std::optional<QPageSize::PageSizeId> PaperOfDevMode(std::int16_t paper) {
    switch (paper) {
        case DMPAPER_LETTER: return QPageSize::Letter;
        case DMPAPER_LEGAL: return QPageSize::Legal;
        case DMPAPER_A4: return QPageSize::A4;
        default: return std::nullopt;
    }
}

QString DefaultOutputFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) {
        folder = QDir::homePath();
    }
    QDir().mkpath(folder);
    return folder;
}

std::string Text(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

QByteArray LocalPath(const QString& path) { return QFile::encodeName(path); }

void CopyDeviceName(DEVMODE& mode, const std::string& device) {
    const std::size_t length = device.size() < CCHDEVICENAME - 1 ? device.size() : CCHDEVICENAME - 1;
    std::memcpy(mode.dmDeviceName, device.data(), length);
    mode.dmDeviceName[length] = '\0';
}

int PdfExtDeviceMode(HWND parent, HINSTANCE /*module*/, DEVMODE* out, const char* device, const char* port,
                     DEVMODE* in, const char* profile, WORD mode) {
    if (mode == 0) {
        return static_cast<int>(sizeof(DEVMODE));
    }
    const std::string deviceName = Text(device);
    const PrinterSection section(deviceName, Text(port), profile);
    PdfSettings settings = ReadPdfSettings(section);
    if (!PdfTargetOf(Text(port), settings)) {
        return SP_ERROR;
    }
    if ((mode & DM_MODIFY) != 0 && in != nullptr) {
        if ((in->dmFields & DM_PAPERSIZE) != 0) {
            settings.Paper = PaperOfDevMode(in->dmPaperSize).value_or(settings.Paper);
        }
        if ((in->dmFields & DM_ORIENTATION) != 0) {
            settings.Orientation =
                in->dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape : QPageLayout::Portrait;
        }
    }
    if ((mode & DM_PROMPT) != 0) {
        PdfSetupDialog dialog(DecodeText(deviceName), settings, DialogParent(parent));
        if (RunSetupDialog(dialog) != QDialog::Accepted) {
            return IDCANCEL;
        }
        settings = dialog.Settings();
    }
    if ((mode & DM_UPDATE) != 0 && !WritePdfSettings(section, settings)) {
        return SP_ERROR;
    }
    if ((mode & DM_COPY) != 0 && out != nullptr) {
        *out = DEVMODE{};
        CopyDeviceName(*out, deviceName);
        out->dmSize = sizeof(DEVMODE);
        out->dmFields = DM_PAPERSIZE | DM_ORIENTATION;
        out->dmPaperSize = DevModePaper(settings.Paper);
        out->dmOrientation = settings.Orientation == QPageLayout::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    }
    return IDOK;
}

BOOL PdfDeviceMode(HWND parent, HINSTANCE module, const char* device, const char* port) {
    return PdfExtDeviceMode(parent, module, nullptr, device, port, nullptr, nullptr, DM_PROMPT | DM_UPDATE) == IDOK
               ? TRUE
               : FALSE;
}

/// The run's own output file (orbprint --output), empty when the ports decide.
QString& RunOutput() {
    static QString path;
    return path;
}

PdfWrittenObserver& WrittenObserver() {
    static PdfWrittenObserver observer;
    return observer;
}

std::unique_ptr<PrinterJobDevice> CreatePdfDevice(const PrinterRequest& request) {
    const PdfSettings settings = ReadPdfSettings(PrinterSection(request.Device, request.Port));
    std::optional<PdfTarget> target =
        RunOutput().isEmpty() ? PdfTargetOf(request.Port, settings) : PdfTarget{PdfTarget::Kind::File, RunOutput()};
    if (!target) {
        return nullptr;
    }
    return std::make_unique<PdfDevice>(request.Use, std::move(*target), settings);
}

}  // namespace

const char* PaperName(QPageSize::PageSizeId paper) {
    switch (paper) {
        case QPageSize::Letter: return "Letter";
        case QPageSize::Legal: return "Legal";
        default: return "A4";
    }
}

PdfSettings ReadPdfSettings(const PrinterSection& section) {
    PdfSettings settings;
    settings.Paper = PaperNamed(section.String("PaperSize")).value_or(LocalePaper());
    settings.Orientation =
        EqualsIgnoringCase(section.String("Orientation"), "Landscape") ? QPageLayout::Landscape : QPageLayout::Portrait;
    settings.OutputFolder = QFile::decodeName(QByteArray::fromStdString(section.String("OutputFolder")));
    return settings;
}

bool WritePdfSettings(const PrinterSection& section, const PdfSettings& settings) {
    return section.Write("PaperSize", PaperName(settings.Paper)) &&
           section.Write("Orientation", settings.Orientation == QPageLayout::Landscape ? "Landscape" : "Portrait") &&
           section.Write("OutputFolder", LocalPath(settings.OutputFolder).toStdString());
}

std::optional<PdfTarget> PdfTargetOf(std::string_view port, const PdfSettings& settings) {
    if (EqualsIgnoringCase(port, "PDF:")) {
        const QString folder = settings.OutputFolder.isEmpty() ? DefaultOutputFolder() : settings.OutputFolder;
        if (!QDir::isAbsolutePath(folder)) {
            return std::nullopt;
        }
        return PdfTarget{PdfTarget::Kind::Folder, QDir::cleanPath(folder)};
    }
    // Any other port must name a .pdf file by its absolute path: nothing else is ever written.
    const QString path = QFile::decodeName(QByteArray(port.data(), static_cast<qsizetype>(port.size())));
    const QString fileName = QFileInfo(path).fileName();
    if (!path.startsWith(QLatin1Char('/')) || !fileName.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ||
        fileName.size() <= 4) {
        return std::nullopt;
    }
    return PdfTarget{PdfTarget::Kind::File, QDir::cleanPath(path)};
}

QString PdfFileStem(const QString& title) {
    QString stem;
    for (QChar c : title) {
        stem += (c == QLatin1Char('/') || c.category() == QChar::Other_Control) ? QLatin1Char('_') : c;
    }
    stem = stem.trimmed();
    while (stem.startsWith(QLatin1Char('.'))) {
        stem.remove(0, 1);
    }
    stem.truncate(100);
    return stem.isEmpty() ? QStringLiteral("document") : stem;
}

PdfDevice::PdfDevice(ContextUse use, PdfTarget target, const PdfSettings& settings)
    : PrinterJobDevice(use),
      target_(std::move(target)),
      layout_(QPageSize(settings.Paper), settings.Orientation, QMarginsF(0, 0, 0, 0)) {}

int PdfDevice::Caps(int index) const {
    const QRect page = layout_.fullRectPixels(kPdfUnitsPerInch);
    return PrinterCaps(index, page.width(), page.height(), kPdfUnitsPerInch, kPdfUnitsPerInch);
}

bool PdfDevice::OpenJob(const QString& title) {
    // The job grows in a hidden file beside its final name and takes that name only when whole.
    const QString folder =
        target_.kind == PdfTarget::Kind::Folder ? target_.path : QFileInfo(target_.path).absolutePath();
    if (!job_.Open(folder, layout_, kPdfUnitsPerInch, title)) {
        SetFailure(job_.Failure());
        return false;
    }
    title_ = title;
    return true;
}

QPainter* PdfDevice::JobPainter() { return job_.Painter(); }

bool PdfDevice::EndPage() {
    if (!job_.EndPage()) {
        SetFailure(job_.Failure());
        return false;
    }
    return true;
}

bool PdfDevice::FinishJob() {
    if (!job_.Finish()) {
        SetFailure(job_.Failure());
        job_.Discard();
        return false;
    }
    const bool published = Publish();
    job_.Discard();
    if (published && WrittenObserver()) {
        WrittenObserver()(LocalPath(outputPath_).toStdString());
    }
    return published;
}

bool PdfDevice::Publish() {
    const QByteArray temporary = LocalPath(job_.TemporaryPath());
    if (target_.kind == PdfTarget::Kind::File) {
        const QByteArray path = LocalPath(target_.path);
        if (std::rename(temporary.constData(), path.constData()) != 0) {
            SetFailure(target_.path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        job_.Release();
        outputPath_ = target_.path;
        return true;
    }
    // link() never replaces an existing file, so a name taken meanwhile is simply skipped.
    const QString stem = target_.path + QLatin1Char('/') + PdfFileStem(title_);
    for (int attempt = 1; attempt <= kMaxFreshNames; ++attempt) {
        const QString candidate =
            attempt == 1 ? stem + QStringLiteral(".pdf") : stem + QStringLiteral("-%1.pdf").arg(attempt);
        const QByteArray path = LocalPath(candidate);
        if (link(temporary.constData(), path.constData()) == 0) {
            outputPath_ = candidate;
            return true;  // the temporary name goes when the job file is dropped
        }
        if (errno != EEXIST) {
            SetFailure(candidate + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
    }
    SetFailure(target_.path + QStringLiteral(": every name for the job is taken"));
    return false;
}

void PdfDevice::DiscardJob() { job_.Discard(); }

}  // namespace plat::detail

namespace plat {

void SetPdfRunOutput(const std::string& path) {
    detail::RunOutput() = path.empty() ? QString() : QDir::cleanPath(QFile::decodeName(QByteArray::fromStdString(path)));
}

void SetPdfWrittenObserver(PdfWrittenObserver observer) { detail::WrittenObserver() = std::move(observer); }

}  // namespace plat

namespace plat::detail {

void RegisterPdfDriver() {
    RegisterModule("PDF", {{kCreateDeviceExport, reinterpret_cast<FARPROC>(&CreatePdfDevice)},
                           {"ExtDeviceMode", reinterpret_cast<FARPROC>(&PdfExtDeviceMode)},
                           {"DeviceMode", reinterpret_cast<FARPROC>(&PdfDeviceMode)}});
}

}  // namespace plat::detail
