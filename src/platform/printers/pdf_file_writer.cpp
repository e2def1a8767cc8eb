#include "platform/printers/pdf_file_writer.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace plat::detail {
namespace {

constexpr std::size_t kChunk = 64 * 1024;
// Fast enough to stay a small part of a job, close to the best size on listing text.
constexpr int kDeflateLevel = 6;

}  // namespace

std::string Deflate(std::string_view data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                  static_cast<uLong>(data.size()), kDeflateLevel) != Z_OK) {
        return {};
    }
    out.resize(size);
    return out;
}

PdfFileWriter::PdfFileWriter(int file) : file_(file), offsets_(1, 0) {
    pending_.reserve(2 * kChunk);
    // The binary comment tells transfer programs the file is not text.
    Append("%PDF-1.5\n%\xe2\xe3\xcf\xd3\n");
}

int PdfFileWriter::Reserve() {
    offsets_.push_back(0);
    return static_cast<int>(offsets_.size() - 1);
}

void PdfFileWriter::BeginObject(int number) {
    offsets_[static_cast<std::size_t>(number)] = written_;
    char head[32];
    const int length = std::snprintf(head, sizeof head, "%d 0 obj\n", number);
    Append(std::string_view(head, static_cast<std::size_t>(length)));
}

void PdfFileWriter::WriteObject(int number, std::string_view body) {
    BeginObject(number);
    Append(body);
    Append("\nendobj\n");
}

void PdfFileWriter::WriteStream(int number, std::string_view dictionary, std::string_view data) {
    const std::string packed = Deflate(data);
    const bool compressed = !packed.empty() || data.empty();
    const std::string_view body = compressed ? std::string_view(packed) : data;
    BeginObject(number);
    char length[64];
    const int size = std::snprintf(length, sizeof length, "/Length %zu%s", body.size(),
                                   compressed ? " /Filter /FlateDecode" : "");
    Append("<<");
    Append(dictionary);
    Append(" ");
    Append(std::string_view(length, static_cast<std::size_t>(size)));
    Append(">>\nstream\n");
    Append(body);
    Append("\nendstream\nendobj\n");
}

bool PdfFileWriter::Finish(int catalog, int info) {
    const std::uint64_t table = written_;
    char line[64];
    int length = std::snprintf(line, sizeof line, "xref\n0 %zu\n0000000000 65535 f \n", offsets_.size());
    Append(std::string_view(line, static_cast<std::size_t>(length)));
    for (std::size_t i = 1; i < offsets_.size(); ++i) {
        // Each entry is exactly 20 bytes, its own end of line included.
        length = std::snprintf(line, sizeof line, "%010llu 00000 n \n", static_cast<unsigned long long>(offsets_[i]));
        Append(std::string_view(line, static_cast<std::size_t>(length)));
    }
    char trailer[160];
    length = std::snprintf(trailer, sizeof trailer,
                           "trailer\n<</Size %zu /Root %d 0 R /Info %d 0 R>>\nstartxref\n%llu\n%%%%EOF\n",
                           offsets_.size(), catalog, info, static_cast<unsigned long long>(table));
    Append(std::string_view(trailer, static_cast<std::size_t>(length)));
    return Drain();
}

void PdfFileWriter::Append(std::string_view bytes) {
    written_ += bytes.size();
    if (error_ != 0 || refused_) {
        return;
    }
    pending_.append(bytes);
    if (pending_.size() >= kChunk) {
        Drain();
    }
}

bool PdfFileWriter::Drain() {
    const char* data = pending_.data();
    std::size_t left = pending_.size();
    while (left > 0 && error_ == 0 && !refused_) {
        const ssize_t written = ::write(file_, data, left);
        if (written < 0) {
            if (errno != EINTR) {
                error_ = errno;
            }
            continue;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    pending_.clear();
    return error_ == 0 && !refused_;
}

}  // namespace plat::detail
