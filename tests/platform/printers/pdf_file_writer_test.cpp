// The bytes of a PDF file as the writer lays them down: each object under its number, streams
// with their length, a cross-reference table whose offsets land on the objects, and a trailer
// naming the catalog, the information and the file's identifier.
#include "platform/printers/pdf_file_writer.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <regex>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

using plat::detail::Deflate;
using plat::detail::Deflater;
using plat::detail::PdfFileWriter;

/// A file in memory that the writer writes to, read back whole.
class MemoryFile {
public:
    MemoryFile() : file_(memfd_create("pdf-file-writer-test", MFD_CLOEXEC)) {}
    ~MemoryFile() { ::close(file_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    int Descriptor() const { return file_; }
    std::string Bytes() const {
        std::string bytes;
        char buffer[4096];
        for (off_t at = 0;;) {
            const ssize_t got = ::pread(file_, buffer, sizeof buffer, at);
            if (got <= 0) {
                return bytes;
            }
            bytes.append(buffer, static_cast<std::size_t>(got));
            at += got;
        }
    }

private:
    int file_;
};

/// What a stream's data is once inflated, as a reader gets it.
std::string Inflated(const std::string& packed, std::size_t size) {
    QByteArray framed(4, '\0');
    framed[0] = static_cast<char>((size >> 24) & 0xFF);
    framed[1] = static_cast<char>((size >> 16) & 0xFF);
    framed[2] = static_cast<char>((size >> 8) & 0xFF);
    framed[3] = static_cast<char>(size & 0xFF);
    framed.append(packed.data(), static_cast<qsizetype>(packed.size()));
    return qUncompress(framed).toStdString();
}

/// The file's identifier as its trailer gives it; empty when the trailer has none.
std::string Identifier(const std::string& bytes) {
    std::smatch id;
    return std::regex_search(bytes, id, std::regex("/ID \\[<([0-9A-F]{32})> <\\1>\\]")) ? id[1].str() : "";
}

constexpr const char* Header = "%PDF-1.6\n%\xe2\xe3\xcf\xd3\n";

TEST(PdfFileWriter, ObjectsXrefAndTrailerAreWrittenExactly) {
    // Objects written out of their numbers' order: each xref entry still finds its own.
    MemoryFile file;
    PdfFileWriter writer(file.Descriptor());
    const int pages = writer.Reserve();
    const int catalog = writer.Reserve();
    const int info = writer.Reserve();
    writer.WriteObject(catalog, "<</Type /Catalog /Pages 1 0 R>>");
    writer.WriteObject(pages, "<</Type /Pages /Kids [] /Count 0>>");
    writer.WriteObject(info, "<</Title (t)>>");
    ASSERT_TRUE(writer.Finish(catalog, info));
    const std::string bytes = file.Bytes();
    const std::string id = Identifier(bytes);
    ASSERT_EQ(id.size(), 32U) << bytes;
    const std::string expected = std::string(Header) +
                                 "2 0 obj\n<</Type /Catalog /Pages 1 0 R>>\nendobj\n"
                                 "1 0 obj\n<</Type /Pages /Kids [] /Count 0>>\nendobj\n"
                                 "3 0 obj\n<</Title (t)>>\nendobj\n"
                                 "xref\n0 4\n"
                                 "0000000000 65535 f \n"
                                 "0000000062 00000 n \n"
                                 "0000000015 00000 n \n"
                                 "0000000112 00000 n \n"
                                 "trailer\n<</Size 4 /Root 2 0 R /Info 3 0 R /ID [<" +
                                 id + "> <" + id +
                                 ">]>>\n"
                                 "startxref\n142\n%%EOF\n";
    EXPECT_EQ(bytes, expected);
}

TEST(PdfFileWriter, StreamsCarryTheirLengthAndInflateToTheirData) {
    struct Case {
        const char* What;
        std::string Dictionary;
        std::string Data;
        bool Soon;  // handed to the worker thread
    };
    const Case cases[] = {
        {"an empty stream", "", "", false},
        {"a page's content", "/Type /XObject", "BT /F1 12 Tf (abc) Tj ET\n", false},
        {"bytes of every value", "", std::string("\0\1\2\xff\r\n()\\", 9), false},
        {"compressed on the worker", "/N 3", std::string(100000, 'x') + "end", true},
    };
    for (const Case& c : cases) {
        MemoryFile file;
        PdfFileWriter writer(file.Descriptor());
        const int stream = writer.Reserve();
        const int catalog = writer.Reserve();
        if (c.Soon) {
            writer.WriteStreamSoon(stream, c.Dictionary, c.Data);
        } else {
            writer.WriteStream(stream, c.Dictionary, c.Data);
        }
        writer.WriteObject(catalog, "<<>>");
        ASSERT_TRUE(writer.Finish(catalog, catalog)) << c.What;
        const std::string bytes = file.Bytes();
        const std::string packed = Deflate(c.Data);
        const std::string object = "1 0 obj\n<<" + c.Dictionary + " /Length " + std::to_string(packed.size()) +
                                   " /Filter /FlateDecode>>\nstream\n" + packed + "\nendstream\nendobj\n";
        // A stream compressed on the worker lands after what was written meanwhile.
        const std::size_t at = bytes.find(object);
        ASSERT_NE(at, std::string::npos) << c.What << "\n" << bytes;
        EXPECT_EQ(at, c.Soon ? std::string(Header).size() + std::string("2 0 obj\n<<>>\nendobj\n").size()
                             : std::string(Header).size())
            << c.What;
        EXPECT_EQ(Inflated(packed, c.Data.size()), c.Data) << c.What;
    }
}

/// The offset each xref entry in use gives, by object number; each entry is 20 bytes, as
/// readers that seek into the table count on.
std::vector<std::size_t> XrefOffsets(const std::string& bytes) {
    std::vector<std::size_t> offsets;
    std::smatch head;
    if (!std::regex_search(bytes, head, std::regex("\nxref\n0 ([0-9]+)\n0000000000 65535 f \n"))) {
        return offsets;
    }
    const std::size_t count = std::stoul(head[1]);
    std::size_t at = static_cast<std::size_t>(head.position(0) + head.length(0));
    const std::regex entry("[0-9]{10} 00000 n \n");
    for (std::size_t n = 1; n < count && at + 20 <= bytes.size(); ++n, at += 20) {
        const std::string line = bytes.substr(at, 20);
        if (!std::regex_match(line, entry)) {
            break;
        }
        offsets.push_back(std::stoul(line.substr(0, 10)));
    }
    return offsets;
}

TEST(PdfFileWriter, ADeflaterPacksEachStreamOfARowAsAFreshCompressorWould) {
    // The second repeats the first: a compressor that kept its window could point back into
    // it, and the stream would then not inflate on its own.
    const std::string page = std::string(70000, 'x') + "BT /F1 12 Tf (line) Tj ET\n";
    const std::string streams[] = {page, page.substr(0, 5000), "", std::string("\0\1\2\xff\r\n()\\", 9), page};
    Deflater deflater;
    for (const std::string& data : streams) {
        const std::string packed = deflater.Pack(data);
        // zlib's one-shot compress2 at the same level, through Qt, less Qt's size prefix; Qt
        // gives nothing for nothing, where zlib gives an empty stream.
        const std::string fresh =
            data.empty()
                ? std::string("x\x9c\x03\0\0\0\0\x01", 8)
                : qCompress(QByteArray(data.data(), static_cast<qsizetype>(data.size())), 6).mid(4).toStdString();
        EXPECT_EQ(packed, fresh) << data.size() << " bytes";
        EXPECT_EQ(Inflated(packed, data.size()), data) << data.size() << " bytes";
    }
}

TEST(PdfFileWriter, EveryXrefOffsetFindsItsObjectAndStartxrefTheTable) {
    // Many objects and streams, more than one write's worth, in a mixed order.
    MemoryFile file;
    PdfFileWriter writer(file.Descriptor());
    std::vector<int> numbers;
    numbers.reserve(300);
    for (int i = 0; i < 300; ++i) {
        numbers.push_back(writer.Reserve());
    }
    for (int i = 299; i >= 0; --i) {
        const int number = numbers[static_cast<std::size_t>(i)];
        const std::string data(static_cast<std::size_t>(i) * 97, static_cast<char>('a' + i % 26));
        switch (i % 3) {
        case 0: writer.WriteObject(number, "<</N " + std::to_string(i) + ">>"); break;
        case 1: writer.WriteStream(number, "", data); break;
        case 2: writer.WriteStreamSoon(number, "", data); break;
        }
    }
    ASSERT_TRUE(writer.Finish(1, 2));
    const std::string bytes = file.Bytes();
    const std::vector<std::size_t> offsets = XrefOffsets(bytes);
    ASSERT_EQ(offsets.size(), 300U);
    for (std::size_t n = 1; n <= offsets.size(); ++n) {
        EXPECT_EQ(bytes.compare(offsets[n - 1], std::to_string(n).size() + 7, std::to_string(n) + " 0 obj\n"), 0)
            << "object " << n << " at " << offsets[n - 1];
    }
    std::smatch start;
    ASSERT_TRUE(std::regex_search(bytes, start, std::regex("startxref\n([0-9]+)\n%%EOF\n$")));
    EXPECT_EQ(bytes.compare(std::stoul(start[1]), 5, "xref\n"), 0);
}

TEST(PdfFileWriter, TheIdentifierIsADigestOfTheFilesBytes) {
    const auto written = [](const std::function<void(PdfFileWriter&)>& write) {
        MemoryFile file;
        PdfFileWriter writer(file.Descriptor());
        writer.Reserve();
        write(writer);
        writer.Finish(1, 1);
        return Identifier(file.Bytes());
    };
    const std::string first = written([](PdfFileWriter& w) { w.WriteObject(1, "<</A 1>>"); });
    struct Case {
        const char* What;
        std::function<void(PdfFileWriter&)> Write;
        bool Same;
    };
    const Case cases[] = {
        {"the same bytes", [](PdfFileWriter& w) { w.WriteObject(1, "<</A 1>>"); }, true},
        {"one byte changed", [](PdfFileWriter& w) { w.WriteObject(1, "<</A 2>>"); }, false},
        {"two bytes swapped", [](PdfFileWriter& w) { w.WriteObject(1, "<</1 A>>"); }, false},
        {"a byte more", [](PdfFileWriter& w) { w.WriteObject(1, "<</A 1 >>"); }, false},
    };
    ASSERT_EQ(first.size(), 32U);
    for (const Case& c : cases) {
        EXPECT_EQ(written(c.Write) == first, c.Same) << c.What;
    }
}

TEST(PdfFileWriter, AFailedOrRefusedWriteFailsTheFile) {
    struct Case {
        const char* Path;  // null: a memory file, refused
        int Error;
    };
    const Case cases[] = {{"/dev/full", ENOSPC}, {nullptr, 0}};
    for (const Case& c : cases) {
        MemoryFile memory;
        const int descriptor = c.Path != nullptr ? ::open(c.Path, O_WRONLY | O_CLOEXEC) : memory.Descriptor();
        ASSERT_GE(descriptor, 0);
        {
            PdfFileWriter writer(descriptor);
            writer.WriteObject(writer.Reserve(), "<<>>");
            if (c.Path == nullptr) {
                writer.Refuse();
            }
            EXPECT_FALSE(writer.Finish(1, 1)) << (c.Path != nullptr ? c.Path : "refused");
            EXPECT_EQ(writer.Error(), c.Error);
        }
        if (c.Path != nullptr) {
            ::close(descriptor);
        } else {
            EXPECT_EQ(memory.Bytes(), "") << "a refused file receives nothing";
        }
    }
}

}  // namespace
