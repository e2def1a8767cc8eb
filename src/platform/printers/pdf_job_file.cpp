#include "platform/printers/pdf_job_file.h"

#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>

#include <unistd.h>

namespace plat::detail {

PdfJobFile::PdfJobFile() = default;

PdfJobFile::~PdfJobFile() { Discard(); }

bool PdfJobFile::Open(const QString& folder, const QPageLayout& layout, int resolution, const QString& title) {
    Discard();
    auto file = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/.orb-job-XXXXXX.part"));
    if (!file->open()) {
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

void PdfJobFile::EndPage() {
    if (pageEnded_ && writer_) {
        writer_->newPage();  // the page just ended was left blank
    }
    pageEnded_ = true;
}

bool PdfJobFile::Finish() {
    if (!painter_) {
        return false;
    }
    const bool written = painter_->end();
    painter_.reset();
    writer_.reset();
    return written && file_->flush() && fsync(file_->handle()) == 0;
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
