#include "platform/printers/pdf_driver.h"

#include "platform/kernel.h"
#include "platform/printers.h"
#include "platform/printers/pdf_save_dialog.h"
#include "platform/printers/pdf_setup_dialog.h"
#include "platform/printers/printer_section.h"
#include "platform/printers/setup_dialog.h"
#include "platform/text.h"
#include "platform/text_codec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <paper.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace plat::detail {

namespace {

constexpr int MaxFreshNames = 10000;

/// Like a laser printer, the driver cannot draw the outer quarter inch of the sheet.
constexpr double UnprintablePoints = 72.0 / 4;

struct PaperEntry {
    QPageSize::PageSizeId Id;
    const char* Name;
    std::int16_t DevMode;
};
constexpr PaperEntry Papers[] = {
    {QPageSize::A4, "A4", DMPAPER_A4},          {QPageSize::Letter, "Letter", DMPAPER_LETTER},
    {QPageSize::Legal, "Legal", DMPAPER_LEGAL}, {QPageSize::A3, "A3", DMPAPER_A3},
    {QPageSize::A5, "A5", DMPAPER_A5},
};

const PaperEntry* PaperEntryOf(QPageSize::PageSizeId paper) {
    for (const PaperEntry& entry : Papers) {
        if (entry.Id == paper) {
            return &entry;
        }
    }
    return nullptr;
}

std::optional<QPageSize::PageSizeId> PaperNamed(std::string_view name) {
    for (const PaperEntry& entry : Papers) {
        if (EqualsIgnoringAsciiCase(name, entry.Name)) {
            return entry.Id;
        }
    }
    return std::nullopt;
}

std::int16_t DevModePaper(QPageSize::PageSizeId paper) {
    const PaperEntry* entry = PaperEntryOf(paper);
    return entry != nullptr ? entry->DevMode : DMPAPER_A4;
}

std::optional<QPageSize::PageSizeId> PaperOfDevMode(std::int16_t paper) {
    for (const PaperEntry& entry : Papers) {
        if (entry.DevMode == paper) {
            return entry.Id;
        }
    }
    return std::nullopt;
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

/// The paper the system's paper library reports (what paperconf prints): $PAPERSIZE, else
/// $PAPERCONF or /etc/papersize. None when it names none, or no paper this driver has.
std::optional<QPageSize::PageSizeId> LibraryPaper() {
    char* const name = systempapername();
    if (name == nullptr) {
        return std::nullopt;
    }
    const std::string paper(name);
    std::free(name);
    return PaperNamed(QString::fromStdString(paper).trimmed().toStdString());
}

/// The paper of the locale's LC_PAPER category: Letter where the territory uses it.
QPageSize::PageSizeId LocalePaper() {
    std::string name = Environment("LC_ALL");
    for (const char* category : {"LC_PAPER", "LANG"}) {
        if (name.empty()) {
            name = Environment(category);
        }
    }
    // language_TERRITORY.codeset@modifier: only the territory decides.
    const QString locale = QString::fromStdString(name).section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    const QString territory = locale.section(QLatin1Char('_'), 1, 1);
    static const QStringList letterTerritories = {QStringLiteral("US"), QStringLiteral("CA"), QStringLiteral("MX"),
                                                  QStringLiteral("PH"), QStringLiteral("CL"), QStringLiteral("CO"),
                                                  QStringLiteral("VE"), QStringLiteral("PR")};
    return letterTerritories.contains(territory) ? QPageSize::Letter : QPageSize::A4;
}

/// The user's documents folder as `xdg-user-dir DOCUMENTS` names it, else $XDG_DOCUMENTS_DIR,
/// else the home folder.
QString DocumentsFolder() {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-user-dir"));
    if (!tool.isEmpty()) {
        QProcess query;
        query.start(tool, {QStringLiteral("DOCUMENTS")});
        if (query.waitForFinished(5000) && query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0) {
            QString folder = QFile::decodeName(query.readAllStandardOutput().trimmed());
            if (QDir::isAbsolutePath(folder)) {
                return folder;
            }
        }
    }
    const QString variable = QFile::decodeName(qgetenv("XDG_DOCUMENTS_DIR"));
    return QDir::isAbsolutePath(variable) ? variable : QDir::homePath();
}

/// path.pdf, then path-2.pdf, path-3.pdf ... keeping the suffix's letter case.
QString NumberedName(const QString& path, int attempt) {
    if (attempt == 1) {
        return path;
    }
    const qsizetype stem = path.size() - 4;  // every target ends in ".pdf"
    return path.left(stem) + QStringLiteral("-%1").arg(attempt) + path.mid(stem);
}

std::string Text(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

/// 0666 less the process's umask, as open() would make a new file. Read from /proc, since
/// umask() can only be read by setting it.
mode_t NewFileMode() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok) {
                    return static_cast<mode_t>(0666 & ~mask);
                }
            }
        }
    }
    const mode_t mask = ::umask(077);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

QByteArray LocalPath(const QString& path) { return QFile::encodeName(path); }

void CopyDeviceName(DEVMODE& mode, const std::string& device) {
    const std::size_t length = device.size() < CCHDEVICENAME - 1 ? device.size() : CCHDEVICENAME - 1;
    std::memcpy(mode.dmDeviceName, device.data(), length);
    mode.dmDeviceName[length] = '\0';
}

int PdfExtDeviceMode(HWND parent, HINSTANCE /*module*/, DEVMODE* out, const char* device, const char* port, DEVMODE* in,
                     const char* profile, WORD mode) {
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
    const PaperEntry* entry = PaperEntryOf(paper);
    return entry != nullptr ? entry->Name : "A4";
}

std::vector<QPageSize::PageSizeId> PdfPapers() {
    std::vector<QPageSize::PageSizeId> papers;
    for (const PaperEntry& entry : Papers) {
        papers.push_back(entry.Id);
    }
    return papers;
}

QPageSize::PageSizeId SystemPaper() { return LibraryPaper().value_or(LocalePaper()); }

PdfSettings ReadPdfSettings(const PrinterSection& section) {
    PdfSettings settings;
    const std::optional<QPageSize::PageSizeId> stored = PaperNamed(section.String("PaperSize"));
    settings.Paper = stored ? *stored : SystemPaper();
    settings.Orientation = EqualsIgnoringAsciiCase(section.String("Orientation"), "Landscape") ? QPageLayout::Landscape
                                                                                               : QPageLayout::Portrait;
    settings.OutputFolder = QFile::decodeName(QByteArray::fromStdString(section.String("OutputFolder")));
    return settings;
}

bool WritePdfSettings(const PrinterSection& section, const PdfSettings& settings) {
    return section.Write("PaperSize", PaperName(settings.Paper)) &&
           section.Write("Orientation", settings.Orientation == QPageLayout::Landscape ? "Landscape" : "Portrait") &&
           section.Write("OutputFolder", LocalPath(settings.OutputFolder).toStdString());
}

std::optional<PdfTarget> PdfTargetOf(std::string_view port, const PdfSettings& settings) {
    if (EqualsIgnoringAsciiCase(port, "PDF:")) {
        // The documents folder is looked up only when a job asks where to go.
        if (settings.OutputFolder.isEmpty()) {
            return PdfTarget{PdfTarget::Kind::Ask, {}};
        }
        if (!QDir::isAbsolutePath(settings.OutputFolder)) {
            return std::nullopt;
        }
        return PdfTarget{PdfTarget::Kind::Ask, QDir::cleanPath(settings.OutputFolder)};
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
    : PdfJobDevice(use),
      target_(std::move(target)),
      // The page is the whole sheet; drawing starts at the printable area's top left corner.
      layout_(QPageSize(settings.Paper), settings.Orientation,
              QMarginsF(UnprintablePoints, UnprintablePoints, UnprintablePoints, UnprintablePoints),
              QPageLayout::Point),
      printable_(layout_.paintRectPixels(PdfUnitsPerInch)) {}

int PdfDevice::Caps(int index) const {
    return PrinterCaps(index, printable_.width(), printable_.height(), PdfUnitsPerInch, PdfUnitsPerInch);
}

QString PdfProposalFolder(const PdfTarget& target) {
    if (target.Kind == PdfTarget::Kind::File) {
        return QFileInfo(target.Path).absolutePath();
    }
    if (!target.Path.isEmpty()) {
        return target.Path;  // a folder the user set up: a missing one fails the job
    }
    QString documents = DocumentsFolder();
    QDir().mkpath(documents);
    return documents;
}

QString FreshPdfName(const QString& folder, const QString& stem) {
    QString first = folder + QLatin1Char('/') + stem + QStringLiteral(".pdf");
    for (int attempt = 1; attempt <= MaxFreshNames; ++attempt) {
        QString candidate = NumberedName(first, attempt);
        if (!QFileInfo::exists(candidate)) {
            return candidate;
        }
    }
    return first;
}

PdfDevice::JobStart PdfDevice::OpenJob(const QString& title) {
    QString destination = target_.Path;
    // Only the run's own output file, which its command line named, is ever replaced unasked.
    bool replace = !RunOutput().isEmpty() && destination == RunOutput();
    if (target_.Kind == PdfTarget::Kind::Ask) {
        const QString proposal = FreshPdfName(PdfProposalFolder(target_), PdfFileStem(title));
        const std::optional<PdfChoice> chosen = AskWherePdfGoes(proposal);
        if (!chosen) {
            return JobStart::Declined;
        }
        destination = chosen->Path;
        replace = chosen->Replace;
    }
    // The job grows in a hidden file beside its final name and takes that name only when whole.
    if (!OpenJobFile(QFileInfo(destination).absolutePath(), layout_, PdfUnitsPerInch, title)) {
        return JobStart::Failed;
    }
    destination_ = destination;
    replace_ = replace;
    return JobStart::Opened;
}

bool PdfDevice::FinishJob() {
    if (!PdfJobDevice::FinishJob()) {
        return false;
    }
    if (WrittenObserver()) {
        WrittenObserver()(LocalPath(outputPath_).toStdString());
    }
    return true;
}

bool PdfDevice::DeliverJob(PdfJobFile& file) {
    const QByteArray temporary = LocalPath(file.TemporaryPath());
    // A stop signal either comes before the listing takes its name (and nothing is written
    // or replaced) or after it is whole in place.
    const StopSignalsHeld held;
    if (StopSignal() != 0) {
        SetFailure(QStringLiteral("cancelled"));
        return false;
    }
    if (replace_) {
        const QByteArray path = LocalPath(destination_);
        struct stat old {};
        const bool exists = ::lstat(path.constData(), &old) == 0;
        if (exists && !S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode)) {
            // A device, FIFO, socket or folder is never a PDF the user meant to replace.
            SetFailure(destination_ + QStringLiteral(": not a regular file"));
            return false;
        }
        // A listing is as private as the file it replaces; a link is replaced, not followed.
        if (exists && S_ISREG(old.st_mode)) {
            [[maybe_unused]] const int regrouped = ::fchown(file.Descriptor(), static_cast<uid_t>(-1), old.st_gid);
            ::fchmod(file.Descriptor(), old.st_mode & 07777);
        } else {
            ::fchmod(file.Descriptor(), NewFileMode());
        }
        if (std::rename(temporary.constData(), path.constData()) != 0) {
            SetFailure(destination_ + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        file.Release();
        outputPath_ = destination_;
        return true;
    }
    ::fchmod(file.Descriptor(), NewFileMode());
    if (QFileInfo(destination_).isDir()) {
        // A port that names a folder is a setup to mend, not a name to step past.
        SetFailure(destination_ + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(EISDIR)));
        return false;
    }
    // link() never replaces an existing file, so a name taken meanwhile is simply skipped.
    for (int attempt = 1; attempt <= MaxFreshNames; ++attempt) {
        const QString candidate = NumberedName(destination_, attempt);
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
    SetFailure(destination_ + QStringLiteral(": every name for the job is taken"));
    return false;
}

}  // namespace plat::detail

namespace plat {

void SetPdfRunOutput(const std::string& path) {
    detail::RunOutput() =
        path.empty() ? QString() : QDir::cleanPath(QFile::decodeName(QByteArray::fromStdString(path)));
}

void SetPdfWrittenObserver(PdfWrittenObserver observer) { detail::WrittenObserver() = std::move(observer); }

}  // namespace plat

namespace plat::detail {

void RegisterPdfDriver() {
    RegisterModule("PDF", {{CreateDeviceExport, reinterpret_cast<FARPROC>(&CreatePdfDevice)},
                           {"ExtDeviceMode", reinterpret_cast<FARPROC>(&PdfExtDeviceMode)},
                           {"DeviceMode", reinterpret_cast<FARPROC>(&PdfDeviceMode)}});
}

}  // namespace plat::detail
