#include "platform/printers/pdf_file_writer.h"

#include <zlib.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace plat::detail {
namespace {

constexpr std::size_t Chunk = std::size_t{64} * 1024;
// Fast enough to stay a small part of a job, close to the best size on listing text.
constexpr int DeflateLevel = 6;

}  // namespace

struct Deflater::State {
    z_stream Stream{};
    bool Ready = false;
    std::vector<Bytef> Out;
    ~State() {
        if (Ready) {
            deflateEnd(&Stream);
        }
    }
};

Deflater::Deflater() : state_(std::make_unique<State>()) {
    // The same stream compress2 makes: zlib's default window and memory level.
    state_->Ready = deflateInit(&state_->Stream, DeflateLevel) == Z_OK;
}

Deflater::~Deflater() = default;

std::string Deflater::Pack(std::string_view data) {
    State& state = *state_;
    // One call takes at most what zlib's counters hold; a larger stream stays uncompressed.
    constexpr auto Most = std::numeric_limits<uInt>::max();
    if (!state.Ready || data.size() > Most) {
        return {};
    }
    const uLong bound = deflateBound(&state.Stream, static_cast<uLong>(data.size()));
    if (bound > Most || deflateReset(&state.Stream) != Z_OK) {
        return {};
    }
    state.Out.resize(bound);
    state.Stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    state.Stream.avail_in = static_cast<uInt>(data.size());
    state.Stream.next_out = state.Out.data();
    state.Stream.avail_out = static_cast<uInt>(state.Out.size());
    // The bound leaves room for the whole stream, so one call finishes it.
    if (deflate(&state.Stream, Z_FINISH) != Z_STREAM_END) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(state.Out.data()), state.Stream.total_out);
}

std::string Deflate(std::string_view data) { return Deflater().Pack(data); }

/// Compresses streams one after another on a thread of its own, so a job's pages are packed
/// while the next is drawn. A few streams wait at most; handing over more waits for room.
class PdfFileWriter::Compressor {
public:
    struct Stream {
        int Number = 0;
        std::string Dictionary;
        std::string Data;
        std::string Packed;
        bool Done = false;
    };

    Compressor() : worker_([this] { Run(); }) {}
    ~Compressor() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        worker_.join();
    }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    void Add(Stream stream) {
        {
            const std::lock_guard lock(mutex_);
            streams_.push_back(std::move(stream));
        }
        changed_.notify_all();
    }

    /// The streams compressed so far, in the order handed over, waiting for as many as it
    /// takes to leave at most the given number behind.
    std::vector<Stream> TakeFinished(std::size_t leaveAtMost) {
        std::vector<Stream> finished;
        std::unique_lock lock(mutex_);
        while (!streams_.empty()) {
            if (!streams_.front().Done) {
                if (streams_.size() <= leaveAtMost) {
                    break;
                }
                changed_.wait(lock, [&] { return streams_.front().Done; });
            }
            finished.push_back(std::move(streams_.front()));
            streams_.pop_front();
            --next_;
        }
        return finished;
    }

    /// How many streams may wait: enough to keep the thread busy, few enough to hold little.
    static constexpr std::size_t Waiting = 4;

private:
    void Run() {
        for (;;) {
            Stream* stream = nullptr;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stopping_ || next_ < streams_.size(); });
                if (stopping_) {
                    return;
                }
                stream = &streams_[next_];  // a deque's elements stay where they are
            }
            std::string packed = deflater_.Pack(stream->Data);
            {
                const std::lock_guard lock(mutex_);
                stream->Packed = std::move(packed);
                stream->Done = true;
                ++next_;
            }
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Stream> streams_;
    std::size_t next_ = 0;  // the first stream not yet compressed
    bool stopping_ = false;
    Deflater deflater_;  // the worker's alone
    std::thread worker_;
};

PdfFileWriter::~PdfFileWriter() = default;

PdfFileWriter::PdfFileWriter(int file) : file_(file), offsets_(1, 0) {
    pending_.reserve(2 * Chunk);
    // The binary comment tells transfer programs the file is not text.
    // 1.6: OpenType font programs (a face with PostScript outlines goes in as one).
    Append("%PDF-1.6\n%\xe2\xe3\xcf\xd3\n");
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
    WriteCompressed(number, dictionary, data, Deflate(data));
}

void PdfFileWriter::WriteStreamSoon(int number, std::string dictionary, std::string data) {
    if (!compressor_) {
        compressor_ = std::make_unique<Compressor>();
    }
    WriteFinished(Compressor::Waiting - 1);
    compressor_->Add(Compressor::Stream{number, std::move(dictionary), std::move(data), {}, false});
}

void PdfFileWriter::WriteFinished(std::size_t leaveAtMost) {
    if (!compressor_) {
        return;
    }
    for (const Compressor::Stream& stream : compressor_->TakeFinished(leaveAtMost)) {
        WriteCompressed(stream.Number, stream.Dictionary, stream.Data, stream.Packed);
    }
}

void PdfFileWriter::WriteCompressed(int number, std::string_view dictionary, std::string_view data,
                                    std::string_view packed) {
    const bool compressed = !packed.empty() || data.empty();
    const std::string_view body = compressed ? std::string_view(packed) : data;
    BeginObject(number);
    char length[64];
    const int size =
        std::snprintf(length, sizeof length, "/Length %zu%s", body.size(), compressed ? " /Filter /FlateDecode" : "");
    Append("<<");
    Append(dictionary);
    Append(" ");
    Append(std::string_view(length, static_cast<std::size_t>(size)));
    Append(">>\nstream\n");
    Append(body);
    Append("\nendstream\nendobj\n");
}

bool PdfFileWriter::Finish(int catalog, int info) {
    WriteFinished(0);
    const std::uint64_t table = written_;
    char line[64];
    int length = std::snprintf(line, sizeof line, "xref\n0 %zu\n0000000000 65535 f \n", offsets_.size());
    Append(std::string_view(line, static_cast<std::size_t>(length)));
    for (std::size_t i = 1; i < offsets_.size(); ++i) {
        // Each entry is exactly 20 bytes, its own end of line included.
        length = std::snprintf(line, sizeof line, "%010llu 00000 n \n", static_cast<unsigned long long>(offsets_[i]));
        Append(std::string_view(line, static_cast<std::size_t>(length)));
    }
    // The file's identifier: a digest of everything before it, the same twice as the file is new.
    char id[40];
    std::snprintf(id, sizeof id, "%016llX%016llX", static_cast<unsigned long long>(digest_[0]),
                  static_cast<unsigned long long>(digest_[1]));
    char trailer[256];
    length =
        std::snprintf(trailer, sizeof trailer,
                      "trailer\n<</Size %zu /Root %d 0 R /Info %d 0 R /ID [<%s> <%s>]>>\nstartxref\n%llu\n%%%%EOF\n",
                      offsets_.size(), catalog, info, id, id, static_cast<unsigned long long>(table));
    Append(std::string_view(trailer, static_cast<std::size_t>(length)));
    return Drain();
}

void PdfFileWriter::Append(std::string_view bytes) {
    written_ += bytes.size();
    // Two FNV-1a lanes started apart; the second also takes each byte's place in the file.
    constexpr std::uint64_t Prime = 1099511628211u;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        digest_[0] = (digest_[0] ^ byte) * Prime;
        digest_[1] = (digest_[1] ^ byte ^ (digest_[0] >> 56)) * Prime;
    }
    if (error_ != 0 || refused_) {
        return;
    }
    pending_.append(bytes);
    if (pending_.size() >= Chunk) {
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
