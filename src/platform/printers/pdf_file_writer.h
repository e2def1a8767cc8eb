#pragma once
// The bytes of a PDF file: numbered objects, streams compressed as they are written, and the
// cross-reference table that finds them. Writes go straight to a file descriptor through a
// buffer, so a failed write keeps the system's reason.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat::detail {

class PdfFileWriter {
public:
    /// Writes to the open file descriptor, which stays the caller's.
    explicit PdfFileWriter(int file);
    ~PdfFileWriter();
    PdfFileWriter(const PdfFileWriter&) = delete;
    PdfFileWriter& operator=(const PdfFileWriter&) = delete;

    /// A new object number, for an object written now or later.
    int Reserve();
    /// Writes a whole object: its number and the PDF text between "obj" and "endobj".
    void WriteObject(int number, std::string_view body);
    /// Writes a stream object; dictionary holds its entries besides the length and filter.
    /// Data is compressed unless it is already (an image's own encoding).
    void WriteStream(int number, std::string_view dictionary, std::string_view data);
    /// The same, compressed on a worker thread while the caller draws on; written, in the
    /// order handed over, as soon as it is ready and at the latest by Finish.
    void WriteStreamSoon(int number, std::string dictionary, std::string data);
    /// Ends the file: the cross-reference table and the trailer naming the catalog and the
    /// document information, with the file's identifier (a digest of its bytes). False when
    /// anything could not be written.
    bool Finish(int catalog, int info);

    /// The errno of the first failed write, 0 when none failed.
    int Error() const { return error_; }
    /// Nothing more reaches the file: a dropped document goes nowhere.
    void Refuse() { refused_ = true; }

private:
    class Compressor;
    void Append(std::string_view bytes);
    void WriteCompressed(int number, std::string_view dictionary, std::string_view data, std::string_view packed);
    void WriteFinished(std::size_t leaveAtMost);
    void BeginObject(int number);
    bool Drain();

    int file_;
    std::string pending_;
    std::uint64_t written_ = 0;           // bytes handed to the file so far, pending included
    std::vector<std::uint64_t> offsets_;  // by object number; index 0 unused
    std::uint64_t digest_[2] = {14695981039346656037u, 1469598103934665603u};
    int error_ = 0;
    bool refused_ = false;
    std::unique_ptr<Compressor> compressor_;  // started with the first stream handed over
};

/// Compresses with deflate for /FlateDecode streams, one after another. Its compressor's
/// tables and output buffer stay for the next stream: set up afresh for each page they would
/// be a quarter of a megabyte of new memory a page.
class Deflater {
public:
    Deflater();
    ~Deflater();
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    /// The stream compressed; empty when the compressor fails (no memory).
    std::string Pack(std::string_view data);

private:
    struct State;
    std::unique_ptr<State> state_;
};

/// Compresses one stream with deflate for /FlateDecode, as a Deflater does.
std::string Deflate(std::string_view data);

}  // namespace plat::detail
