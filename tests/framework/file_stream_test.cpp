/*
 * Checks a buffered file stream against real files: each test prepares a file, works on it through
 * fw::FileStream with a chosen buffer size, and compares the bytes or the error state. The buffer
 * sizes sit around the data length, so that refills and flushes fall at awkward places. Written
 * data is read back with the standard library after the stream's scope has ended, because the
 * destructor does the last flush. Failures are provoked by a missing file, file modes, a wrong
 * access mode and a refused allocation.
 */
#include "framework/file_stream.h"

#include "framework/allocation.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <linux/capability.h>
#include <sstream>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr plat::WORD ReadOnly = 0x3D00;
constexpr plat::WORD WriteOnly = 0x3D01;
constexpr plat::WORD ReadWrite = 0x3D02;

std::string PathOf(const char* name) { return plat::WindowsDirectoryPath() + "/" + name; }

std::string MakeFile(const char* name, const std::string& content) {
    std::string path = PathOf(name);
    // The temporary stream closes at the end of this statement, so the content is in the file
    // before the path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives 0, 7, 14 and so on. As 7 and 256 share no factor, no value repeats within 256 bytes, so a
// lost, doubled or swapped byte shows up. The NUL at the front also catches code that treats the
// data as a C string.
std::string Pattern(std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        text += static_cast<char>(i * 7 % 256);
    }
    return text;
}

// Root passes every permission check; for as long as this lives the calling thread obeys the
// file modes like any user, so a read-only file really is read-only.
class ObeyFileModes {
public:
    ObeyFileModes() {
        if (syscall(SYS_capget, &header_, saved_) != 0) {
            return;
        }
        // Version 3 of the interface splits the capabilities over two 32-bit words, hence the
        // arrays of two. Just the effective bits are cleared; the permitted ones stay, which is
        // what lets the destructor raise them again.
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
            reduced[capability / 32].effective &= ~(1u << (capability % 32));
        }
        active_ = syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~ObeyFileModes() {
        // If reading or lowering the capabilities failed, nothing was changed and there is nothing
        // to put back.
        if (active_) {
            syscall(SYS_capset, &header_, saved_);
        }
    }
    ObeyFileModes(const ObeyFileModes&) = delete;
    ObeyFileModes& operator=(const ObeyFileModes&) = delete;

private:
    // A process id of 0 stands for the calling thread.
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
    bool active_ = false;
};

TEST(FileStream, ReadsEveryByteAcrossBufferBoundaries) {
    const std::string content = Pattern(10);
    const std::string path = MakeFile("bytes.bin", content);
    // Size 0 must work too, and 9, 10 and 11 put the end of the buffer just before, at and just
    // after the end of the data.
    for (std::size_t bufferSize : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{9}, std::size_t{10},
                                   std::size_t{11}, std::size_t{1024}}) {
        SCOPED_TRACE("buffer " + std::to_string(bufferSize));
        fw::FileStream stream(path.c_str(), ReadOnly, bufferSize);
        ASSERT_FALSE(stream.Failed());
        EXPECT_EQ(stream.Size(), 10);
        std::string got;
        // The result stays an int until it has been tested, since as a char the byte 0xFF could
        // not be told from the -1 that marks the end.
        for (int byte = stream.Get(); byte >= 0; byte = stream.Get()) {
            got += static_cast<char>(byte);
        }
        EXPECT_EQ(got, content);
        EXPECT_EQ(stream.Get(), -1) << "the end stays the end";
        EXPECT_FALSE(stream.Failed()) << "the end of the file is no failure";
    }
}

TEST(FileStream, BlockReadsMixWithByteReads) {
    const std::string content = Pattern(100);
    const std::string path = MakeFile("blocks.bin", content);
    struct Case {
        std::size_t BufferSize;
        std::size_t Block;
    };
    // The blocks are smaller than, equal to and larger than the buffer. With {4, 9} a block must
    // join what the single byte left in the buffer with bytes still in the file.
    const Case cases[] = {{4, 3}, {4, 4}, {4, 9}, {16, 40}, {128, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.BufferSize) + "/" + std::to_string(c.Block));
        fw::FileStream stream(path.c_str(), ReadOnly, c.BufferSize);
        std::string got;
        std::string block(c.Block, '\0');
        for (;;) {
            const int single = stream.Get();
            if (single < 0) {
                break;
            }
            got += static_cast<char>(single);
            // The last block may come up short: with {16, 40} two rounds take 82 bytes, then one
            // byte and 17 of the 40 asked for remain.
            const std::size_t count = stream.Read(block.data(), block.size());
            got.append(block, 0, count);
        }
        EXPECT_EQ(got, content);
        EXPECT_EQ(stream.Read(block.data(), block.size()), 0u);
    }
}

TEST(FileStream, WritesAreBufferedAndFlushedWhenDestroyed) {
    const std::string path = PathOf("written.txt");
    const std::string content = Pattern(37);
    for (std::size_t bufferSize :
         {std::size_t{1}, std::size_t{5}, std::size_t{36}, std::size_t{37}, std::size_t{1024}}) {
        SCOPED_TRACE("buffer " + std::to_string(bufferSize));
        {
            // Truncating gives each pass an empty file, so content left by the previous buffer
            // size cannot hide a missing write.
            fw::FileStream stream(path.c_str(), WriteOnly, bufferSize, fw::StreamOpen::CreateOrTruncate);
            ASSERT_FALSE(stream.Failed());
            EXPECT_EQ(stream.Write(content.data(), 30), 30u);
            EXPECT_TRUE(stream.Put(static_cast<unsigned char>(content[30])));
            EXPECT_EQ(stream.Write(content.data() + 31, 6), 6u);
            EXPECT_EQ(stream.Size(), 37) << "the size counts what is still buffered";
            EXPECT_TRUE(stream.Write(content.data(), 0) == 0 && !stream.Failed());
        }
        EXPECT_EQ(ReadWhole(path), content);
    }
}

TEST(FileStream, WritingAfterReadingContinuesWhereTheReaderIs) {
    const std::string path = MakeFile("mixed.txt", "abcdefghij");
    {
        fw::FileStream stream(path.c_str(), ReadWrite, 4);
        EXPECT_EQ(stream.Get(), 'a');
        EXPECT_EQ(stream.Get(), 'b');
        // The reader stands at 2, though the buffer may already hold bytes up to 4. The write must
        // land at 2 and replace "cd"; reading then goes on at 4 with 'e'.
        EXPECT_EQ(stream.Write("XY", 2), 2u);
        EXPECT_EQ(stream.Get(), 'e') << "reading after writing picks up behind what was written";
        EXPECT_TRUE(stream.Seek(-1, plat::DOS_SEEK_END));
        EXPECT_EQ(stream.Get(), 'j');
    }
    EXPECT_EQ(ReadWhole(path), "abXYefghij");
}

TEST(FileStream, FailedOpenOnlySetsTheErrorState) {
    const std::string missing = PathOf("missing.txt");
    fw::FileStream stream(missing.c_str(), ReadWrite, 1024);
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_TRUE(stream.Failed());
    EXPECT_EQ(stream.ErrorCode(), ENOENT);
    EXPECT_EQ(stream.Size(), -1);
    EXPECT_EQ(stream.Get(), -1);
    char buffer[4] = {};
    EXPECT_EQ(stream.Read(buffer, sizeof buffer), 0u);
    EXPECT_EQ(stream.Write("abc", 3), 0u);
    EXPECT_FALSE(stream.Flush());
    EXPECT_FALSE(std::filesystem::exists(missing)) << "opening never creates the file";
}

TEST(FileStream, ReadOnlyFileRefusesWritingModesButReads) {
    const std::string path = MakeFile("readonly.txt", "kept");
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    // Lives until the end of the test, so the three opens below are all checked against the file
    // modes, even when the tests run as root.
    ObeyFileModes asAnyUser;
    for (plat::WORD mode : {WriteOnly, ReadWrite}) {
        fw::FileStream stream(path.c_str(), mode, 16);
        EXPECT_TRUE(stream.Failed()) << mode;
        EXPECT_EQ(stream.ErrorCode(), EACCES);
        EXPECT_EQ(stream.Size(), -1);
    }
    fw::FileStream reader(path.c_str(), ReadOnly, 16);
    ASSERT_FALSE(reader.Failed());
    EXPECT_EQ(reader.Size(), 4);
    char text[5] = {};
    EXPECT_EQ(reader.Read(text, 4), 4u);
    EXPECT_STREQ(text, "kept");
}

TEST(FileStream, AFailureStopsAllLaterReadsAndWrites) {
    const std::string path = MakeFile("wronly.txt", "abc");
    {
        fw::FileStream stream(path.c_str(), WriteOnly, 8);
        EXPECT_EQ(stream.Write("x", 1), 1u);
        // The read first sends the buffered "x" to the file and then fails. The open did not
        // truncate, so "bc" remains, and the later "yz" is refused without reaching the file.
        EXPECT_EQ(stream.Get(), -1) << "a write-only file cannot be read";
        EXPECT_TRUE(stream.Failed());
        EXPECT_EQ(stream.ErrorCode(), EBADF);
        EXPECT_EQ(stream.Write("yz", 2), 0u);
        EXPECT_EQ(stream.Size(), -1);
    }
    EXPECT_EQ(ReadWhole(path), "xbc") << "what was flushed before the failure stays";
}

TEST(FileStream, BufferThatCannotBeObtainedFailsTheOpen) {
    const std::string path = MakeFile("small.txt", "abc");
    // Set up before the stream is made, so that the one failure meets the request for its buffer.
    // The file exists and can be read, yet the stream must not count as open.
    fw::FailNextAllocations failures(1);
    fw::FileStream stream(path.c_str(), ReadOnly, 1024);
    EXPECT_TRUE(stream.Failed());
    EXPECT_EQ(stream.ErrorCode(), ENOMEM);
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_EQ(stream.Size(), -1);
    EXPECT_EQ(stream.Get(), -1);
}

}  // namespace
