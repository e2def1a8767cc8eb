#include "platform/printers/pdf_job_file.h"

#include "platform/printers/job_leftovers.h"

#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>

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
    SweepJobLeftovers(QFile::encodeName(folder).toStdString());
    auto file = std::make_unique<QTemporaryFile>(folder + QLatin1Char('/') +
                                                 QString::fromStdString(JobFilePattern()));
    errno = 0;
    if (!file->open()) {
        failure_ = errno != 0 ? SystemReason(folder, errno) : folder + QStringLiteral(": ") + file->errorString();
        return false;
    }
    file->setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    auto writer = std::make_unique<QPdfWriter>(file.get());
    writer->setResolution(resolution);
    writer->setPageLayout(layout);
    writer->setTitle(title);
    writer->setCreator(QStringLiteral("ORB"));
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(writer.get())) {
        return false;
    }
    temporaryPath_ = file->fileName();
    pageEnded_ = false;
    file_ = std::move(file);
    writer_ = std::move(writer);
    painter_ = std::move(painter);
    return true;
}

QPainter* PdfJobFile::Painter() {
    // Starting the next page only when it is drawn on leaves no blank page after the NEWFRAME
    // that ends the last one.
    if (pageEnded_ && writer_) {
        writer_->newPage();
        pageEnded_ = false;
    }
    return painter_.get();
}

bool PdfJobFile::EndPage() {
    if (pageEnded_ && writer_) {
        writer_->newPage();  // the page just ended was left blank
    }
    pageEnded_ = true;
    return !WriteFailed();
}

bool PdfJobFile::Finish() {
    if (!painter_) {
        return false;
    }
    const bool written = painter_->end();
    painter_.reset();
    writer_.reset();
    if (!written || !file_->flush() || WriteFailed()) {
        if (failure_.isEmpty()) {
            failure_ = folder_ + QStringLiteral(": the PDF could not be written");
        }
        return false;
    }
    if (fsync(file_->handle()) != 0) {
        failure_ = SystemReason(folder_, errno);
        return false;
    }
    return true;
}

// The PDF writer does not look at its device's errors; the file keeps the first one.
bool PdfJobFile::WriteFailed() {
    if (!file_ || file_->error() == QFileDevice::NoError) {
        return false;
    }
    if (failure_.isEmpty()) {
        failure_ = folder_ + QStringLiteral(": ") + file_->errorString();
    }
    return true;
}

void PdfJobFile::Release() {
    if (file_) {
        file_->setAutoRemove(false);
    }
    file_.reset();
}

void PdfJobFile::Discard() {
    if (painter_) {
        painter_->end();
    }
    painter_.reset();
    writer_.reset();
    file_.reset();  // removes the temporary file
}

}  // namespace plat::detail
