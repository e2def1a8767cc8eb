/*
 * Runs the line reader over real files and checks the lines it splits off, the bytes it counts as
 * consumed and how it ends on a missing, shrinking or unbuffered file. A reader is driven by
 * asking AtEnd and then calling ReadLine, while Size and Position feed PercentRead. The same class
 * also writes, which the last test checks by reading the bytes back.
 */
#include "document/line_reader.h"

#include "framework/allocation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

class LineReaderTest : public testing::Test {
protected:
    std::string WriteFile(const std::string& bytes, const char* name = "text.txt") {
        std::string path = std::string(std::getenv("ORB_WINDIR")) + "/" + name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    }

    // The loop asks AtEnd and does not look at the text, because an empty string is a valid line
    // and also what ReadLine returns when there is nothing to read.
    static std::vector<std::string> ReadAll(LineReader& reader) {
        std::vector<std::string> lines;
        while (!reader.AtEnd()) {
            lines.emplace_back(reader.ReadLine());
        }
        return lines;
    }
};

struct LinesCase {
    const char* Name;
    std::string Bytes;
    std::vector<std::string> Lines;
};

// The longest line that comes back whole: in the cases below one of 31,999 characters is kept, and
// whatever follows up to the next line end is dropped.
const std::string Long31999(31999, 'a');

TEST_F(LineReaderTest, SplitsAndCleansLines) {
    // The line end rules follow from a CR ending the line at once while its LF is left for the
    // next call. "abc\r\n" therefore gives a last empty line, but "abc\ndef\n" does not. A Ctrl-Z
    // inside a line ends it as a CR does; one at a line start is dropped, so an LF after it ends
    // an empty line of its own.
    const LinesCase cases[] = {
        {"empty file", "", {}},
        {"no line end", "abc", {"abc"}},
        {"CR LF gives a last empty line", "abc\r\n", {"abc", ""}},
        {"CR LF lines", "a\r\nb\r\nc", {"a", "b", "c"}},
        {"LF-only lines", "abc\ndef\n", {"abc", "def"}},
        {"LF-only empty lines", "a\n\n\nb", {"a", "", "", "b"}},
        {"LF after CR LF is a line end", "a\r\n\nb", {"a", "", "b"}},
        {"CR CR", "\r\r", {"", ""}},
        {"lone CR", "ab\rcd", {"ab", "cd"}},
        {"LF ending the line after a lone CR", "a\rb\nc", {"a", "b", "c"}},
        {"Ctrl-Z at a line start",
         "\x1a\x1a"
         "abc",
         {"abc"}},
        {"Ctrl-Z inside a line",
         "ab\x1a"
         "cd",
         {"ab", "cd"}},
        // The LF belongs to the line end the Ctrl-Z made, as after a CR.
        {"LF after a Ctrl-Z that ended a line",
         "ab\x1a\n"
         "cd",
         {"ab", "cd"}},
        {"LF after a dropped Ctrl-Z ends a line",
         "\x1a\n"
         "cd",
         {"", "cd"}},
        {"LF after Ctrl-Z and CR LF",
         "ab\r\n\x1a\n"
         "cd",
         {"ab", "", "cd"}},
        {"CR LF then Ctrl-Z at the end", "abc\r\ndef\r\n\x1a", {"abc", "def", ""}},
        {"control bytes", std::string("\x00\x1b\x1f\t\x7f\x80\xff", 7), {"   \t\x7f\x80\xff"}},
        {"line filling the buffer stays whole", Long31999 + "\r\nb", {Long31999, "b"}},
        {"longer line is cut, its rest skipped", Long31999 + "xy\r\nb", {Long31999, "b"}},
        {"rest of a long line skipped to its LF",
         Long31999 + std::string(40000, 'z') + "\nb\nc",
         {Long31999, "b", "c"}},
        {"rest of a long line skipped to a Ctrl-Z",
         Long31999 + "zz\x1a"
                     "b",
         {Long31999, "b"}},
        {"a long last line", "a\r\n" + Long31999 + "zz", {"a", Long31999}},
    };
    // A small buffer puts its end inside every line, line end and pair.
    for (const plat::WORD bufferSize : {plat::WORD{1024}, plat::WORD{3}}) {
        for (const LinesCase& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + ", buffer of " + std::to_string(bufferSize));
            const std::string path = WriteFile(c.Bytes);
            LineReader reader(path.c_str(), 0x3D00, bufferSize);
            EXPECT_EQ(reader.Size, static_cast<std::int32_t>(c.Bytes.size()));
            EXPECT_EQ(ReadAll(reader), c.Lines);
            // Dropped Ctrl-Z bytes and the skipped rest of a long line count as consumed too,
            // otherwise Position would stop short of Size.
            EXPECT_EQ(reader.Position, reader.Size);
        }
    }
}

TEST_F(LineReaderTest, DropsTheLineFeedOfAPairOnTheNextCall) {
    const std::string path = WriteFile("abc\r\n");
    LineReader reader(path.c_str(), 0x3D00, 1024);
    EXPECT_STREQ(reader.ReadLine(), "abc");
    // "abc" and the CR are 4 bytes; the LF is the fifth and still unread, so the reader is not at
    // its end. The next call drops it, finds nothing more and returns an empty line.
    EXPECT_EQ(reader.Position, 4);
    EXPECT_EQ(reader.Size, 5);
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_STREQ(reader.ReadLine(), "");
    EXPECT_TRUE(reader.AtEnd());
}

TEST_F(LineReaderTest, PercentReadCountsConsumedBytes) {
    // 149 characters and a CR are 150 of 200 bytes, so the first line ends at 75 percent.
    const std::string path = WriteFile(std::string(149, 'x') + "\r" + std::string(50, 'y'));
    LineReader reader(path.c_str(), 0x3D00, 1024);
    EXPECT_EQ(reader.PercentRead(), 0);
    reader.ReadLine();
    EXPECT_EQ(reader.Position, 150);
    EXPECT_EQ(reader.PercentRead(), 75);
    reader.ReadLine();
    EXPECT_EQ(reader.PercentRead(), 100);

    // Beyond 21 MB the product no longer fits 32 bits.
    reader.Size = 30'000'000;
    // 25,000,000 times 100 is 2,500,000,000, above the signed limit of 2,147,483,647. The true
    // quotient is 83.3, cut to 83. Setting the two fields by hand spares the test a file of that
    // size.
    reader.Position = 25'000'000;
    EXPECT_EQ(reader.PercentRead(), 83);
}

TEST_F(LineReaderTest, FileThatCannotBeOpenedReadsAsEmpty) {
    const std::string missing = std::string(std::getenv("ORB_WINDIR")) + "/missing.txt";
    LineReader reader(missing.c_str(), 0x3D00, 1024);
    // PercentRead has to cope with this -1 as well: it gives 0 and does not divide by the size.
    EXPECT_EQ(reader.Size, -1);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_STREQ(reader.ReadLine(), "");
    EXPECT_EQ(reader.Position, 0);
    EXPECT_EQ(reader.PercentRead(), 0);
}

TEST_F(LineReaderTest, FileThatShrinksWhileReadEndsTheRead) {
    const std::string path = WriteFile(std::string(40, 'a') + "\r\n" + std::string(60, 'b'));
    // The buffer is much smaller than the 102 bytes of the file, so most of the second line is
    // still on disk when the file is cut.
    LineReader reader(path.c_str(), 0x3D00, 16);
    EXPECT_EQ(reader.ReadLine(), std::string(40, 'a'));
    std::filesystem::resize_file(path, 0);
    const std::vector<std::string> rest = ReadAll(reader);
    // Bytes buffered before the cut may still come out as one line, so the test accepts none or
    // one, as long as it holds nothing but the letter b.
    ASSERT_LE(rest.size(), 1u);
    for (const std::string& line : rest) {
        EXPECT_EQ(line.find_first_not_of('b'), std::string::npos) << line;
    }
    EXPECT_TRUE(reader.AtEnd());
    // A file that became shorter is told apart from a read error: Shrank is set and Failed is not.
    EXPECT_TRUE(reader.Shrank());
    EXPECT_FALSE(reader.Failed());
}

TEST_F(LineReaderTest, AWholeReadHasNotShrunk) {
    const std::string path = WriteFile("a\r\nb");
    LineReader reader(path.c_str(), 0x3D00, 16);
    ReadAll(reader);
    EXPECT_FALSE(reader.Shrank());
}

TEST_F(LineReaderTest, WithoutItsLineBufferReadsNothing) {
    const std::string path = WriteFile("abc\r\ndef");
    {
        // The guard lives in this block alone, so the second reader below gets its memory
        // normally.
        fw::FailNextAllocations failStreamAndLineBuffer(2);
        LineReader reader(path.c_str(), 0x3D00, 1024);
        EXPECT_FALSE(reader.LineBuffer);
        EXPECT_TRUE(reader.AtEnd());
        EXPECT_STREQ(reader.ReadLine(), "");
    }
    // An open file whose reader lacks only the line buffer.
    LineReader reader(path.c_str(), 0x3D00, 1024);
    // Size is already known to be 8 here, so AtEnd must look at the missing buffer too; a loop
    // such as ReadAll would otherwise not end, as Position stays at 0.
    reader.LineBuffer.reset();
    EXPECT_EQ(reader.Size, 8);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_STREQ(reader.ReadLine(), "");
    EXPECT_EQ(reader.Position, 0);
}

TEST_F(LineReaderTest, WritesLinesAndTheEndMark) {
    const std::string path = WriteFile("");
    {
        LineReader writer(path.c_str(), 0x3D02, 1024);
        // The result counts the text without its line end: 3 for "abc", although 5 bytes reach the
        // file. Position and Size stay at 0 because writing does not move them.
        EXPECT_EQ(writer.WriteLine("abc"), 3);
        EXPECT_EQ(writer.WriteLine(""), 0);
        EXPECT_EQ(writer.WriteEndMark(), 1);
        EXPECT_EQ(writer.Position, 0);
        EXPECT_EQ(writer.Size, 0);
    }
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, "abc\r\n\r\n\x1a");
}

}  // namespace
