#include "platform/printers/pdf_job_file.h"

#include "platform/printers/job_leftovers.h"

#include <QByteArray>
#include <QIODevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace plat::detail {

/// The job's bytes on their way to its file, buffered and written with the system's own
/// calls, so a failed write keeps the system's reason (Qt's file device loses it).
class JobOutput final : public QIODevice {
public:
    explicit JobOutput(int file) : file_(file) { open(QIODevice::WriteOnly); }

    /// Writes what is buffered; false once any write has failed.
    bool Drain() {
        const char* data = pending_.constData();
        qsizetype left = pending_.size();
        while (left > 0 && error_ == 0) {
            const ssize_t written = ::write(file_, data, static_cast<std::size_t>(left));
            if (written < 0) {
                if (errno != EINTR) {
                    error_ = errno;
                }
                continue;
            }
            data += written;
            left -= written;
        }
        pending_.clear();
        return error_ == 0;
    }
    /// The errno of the first failed write; 0 while none failed.
    int Error() const { return error_; }

protected:
    qint64 readData(char* /*data*/, qint64 /*size*/) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        if (error_ != 0) {
            return -1;
        }
        pending_.append(data, static_cast<qsizetype>(size));
        if (pending_.size() >= kChunk && !Drain()) {
            return -1;
        }
        return size;
    }

private:
    static constexpr qsizetype kChunk = 64 * 1024;
    int file_;
    QByteArray pending_;
    int error_ = 0;
};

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
    auto output = std::make_unique<JobOutput>(file->handle());
    auto writer = std::make_unique<QPdfWriter>(output.get());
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
    output_ = std::move(output);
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
    if (!written || !output_->Drain() || WriteFailed()) {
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

// The PDF writer does not look at its device's errors; the output keeps the first one.
bool PdfJobFile::WriteFailed() {
    if (!output_ || output_->Error() == 0) {
        return false;
    }
    if (failure_.isEmpty()) {
        failure_ = SystemReason(folder_, output_->Error());
    }
    return true;
}

void PdfJobFile::Release() {
    if (file_) {
        file_->setAutoRemove(false);
    }
    output_.reset();
    file_.reset();
}

void PdfJobFile::Discard() {
    if (painter_) {
        painter_->end();
    }
    painter_.reset();
    writer_.reset();
    output_.reset();
    file_.reset();  // removes the temporary file
}

}  // namespace plat::detail
