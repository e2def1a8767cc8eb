#include "platform/printers/pdf_job_file.h"

#include "platform/printers/job_leftovers.h"
#include "platform/printers/pdf_page_device.h"

#include <QFile>
#include <QPainter>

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
    auto pages = std::make_unique<PdfPageDevice>(file_.Descriptor(), layout, resolution, title);
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(pages.get())) {
        failure_ = folder + QStringLiteral(": the PDF could not be started");
        painter.reset();
        pages.reset();
        file_.Reset();
        return false;
    }
    temporaryPath_ = QFile::decodeName(QByteArray::fromStdString(file_.Path()));
    pageEnded_ = false;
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
    if (fsync(file_.Descriptor()) != 0) {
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
    file_.Release();
    pages_.reset();
    file_.Reset();
}

void PdfJobFile::Discard() {
    if (painter_) {
        painter_->end();
    }
    painter_.reset();
    pages_.reset();
    file_.Reset();  // removes the temporary file
}

}  // namespace plat::detail
