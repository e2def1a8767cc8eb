#include "platform/printers/pdf_job_file.h"

#include "platform/printers/job_leftovers.h"
#include "platform/printers/pdf_page_device.h"

#include <QPainter>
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
    auto pages = std::make_unique<PdfPageDevice>(file->handle(), layout, resolution, title);
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(pages.get())) {
        failure_ = folder + QStringLiteral(": the PDF could not be started");
        return false;
    }
    temporaryPath_ = file->fileName();
    pageEnded_ = false;
    file_ = std::move(file);
    pages_ = std::move(pages);
    painter_ = std::move(painter);
    return true;
}

QPainter* PdfJobFile::Painter() {
    // Starting the next page only when it is drawn on leaves no blank page after the NEWFRAME
    // that ends the last one.
    if (pageEnded_ && pages_) {
        pages_->NewPage();
        pageEnded_ = false;
    }
    return painter_.get();
}

bool PdfJobFile::EndPage() {
    if (pageEnded_ && pages_) {
        pages_->NewPage();  // the page just ended was left blank
    }
    pageEnded_ = true;
    return !WriteFailed();
}

bool PdfJobFile::Finish() {
    if (!painter_) {
        return false;
    }
    painter_->end();
    painter_.reset();
    if (pageEnded_) {
        pages_->NewPage();  // the last page is out; the one after it stays unwritten
    }
    const bool written = pages_->Finish();
    if (!written || WriteFailed()) {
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

bool PdfJobFile::WriteFailed() {
    if (!pages_ || pages_->WriteError() == 0) {
        return false;
    }
    if (failure_.isEmpty()) {
        failure_ = SystemReason(folder_, pages_->WriteError());
    }
    return true;
}

void PdfJobFile::Release() {
    if (file_) {
        file_->setAutoRemove(false);
    }
    pages_.reset();
    file_.reset();
}

void PdfJobFile::Discard() {
    if (painter_) {
        painter_->end();
    }
    painter_.reset();
    pages_.reset();
    file_.reset();  // removes the temporary file
}

}  // namespace plat::detail
