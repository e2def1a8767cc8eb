/*
 * Keeps a PDF job in a held temporary file and has PdfJobPages write the document through that
 * file's descriptor. Open creates the file before the pages begin, while Release and Discard drop
 * the pages before resetting the file, so the document does not outlive its descriptor. Open also
 * clears the failure reason left by the job before.
 */
#include "platform/printers/pdf_job_file.h"

#include "platform/printers/job_leftovers.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace plat::detail {

PdfJobFile::PdfJobFile() = default;

PdfJobFile::~PdfJobFile() { Discard(); }

namespace {

QString SystemReason(const QString& where, int error) {
    return where + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

bool PdfJobFile::Open(const QString& folder, const QPageLayout& layout, int resolution, const QString& title) {
    Discard();
    failure_.clear();
    folder_ = folder;
    // What a killed job left here goes first.
    const std::string localFolder = QFile::encodeName(folder).toStdString();
    SweepJobLeftovers(localFolder);
    // Private while it grows: the mode the listing may have is given when it takes its name.
    if (const int error = file_.Create(localFolder, JobFilePrefix(), JobFileSuffix); error != 0) {
        failure_ = SystemReason(folder, error);
        return false;
    }
    if (!pages_.Begin(file_.Descriptor(), layout, resolution, title)) {
        failure_ = folder + QStringLiteral(": the PDF could not be started");
        file_.Reset();
        return false;
    }
    temporaryPath_ = QFile::decodeName(QByteArray::fromStdString(file_.Path()));
    return true;
}

QPainter* PdfJobFile::Painter() { return pages_.Painter(); }

bool PdfJobFile::EndPage() {
    pages_.EndPage();
    return !WriteFailed();
}

bool PdfJobFile::Finish() {
    if (!pages_.IsOpen()) {
        return false;
    }
    const bool written = pages_.Finish();
    if (!written || WriteFailed()) {
        // A reason EndPage already recorded, with the system's error text, is kept; the general
        // one only fills an empty string.
        if (failure_.isEmpty()) {
            failure_ = folder_ + QStringLiteral(": the PDF could not be written");
        }
        return false;
    }
    // Writes that succeeded may still sit in the system's cache, so a disk error can first show
    // here, before the file is delivered.
    if (fsync(file_.Descriptor()) != 0) {
        failure_ = SystemReason(folder_, errno);
        return false;
    }
    return true;
}

bool PdfJobFile::WriteFailed() {
    // The error stays set in the pages, so after one failed write each later EndPage reports
    // failure too.
    if (pages_.WriteError() == 0) {
        return false;
    }
    if (failure_.isEmpty()) {
        failure_ = SystemReason(folder_, pages_.WriteError());
    }
    return true;
}

void PdfJobFile::Release() {
    // The name is given up first, so the Reset below has nothing to remove.
    file_.Release();
    pages_.Drop();
    file_.Reset();
}

void PdfJobFile::Discard() {
    pages_.Drop();
    file_.Reset();  // removes the temporary file
}

}  // namespace plat::detail
