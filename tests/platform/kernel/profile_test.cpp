/*
 * Tests reading and writing INI profiles, using real files in the Windows directory and comparing
 * the bytes they end up with. The cases start with plain reads, writes and deletions, then make a
 * save fail before its rename. Later ones cover layers above the file: a hold that collects
 * changes until a flush, run-only entries that override values, and a snapshot that keeps one
 * reading. Holds, run entries and the test switches live in the process, not in a fixture, so they
 * must be ended before the next test.
 */
#include "platform/kernel.h"
#include "platform/testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const FileName = "TEST.INI";

std::string ProfilePath(const char* name = FileName) { return plat::WindowsDirectoryPath() + "/" + name; }

void WriteText(const std::string& text, const char* name = FileName) {
    // Binary mode keeps CR and NUL bytes as given, and opening the stream this way replaces any
    // earlier content.
    std::ofstream(ProfilePath(name), std::ios::binary) << text;
}

std::string ReadText(const char* name = FileName) {
    std::ifstream in(ProfilePath(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> FolderEntries() {
    std::vector<std::string> names;
    // The iterator promises no order, so a caller that expects more than one name has to sort the
    // result.
    for (const auto& entry : std::filesystem::directory_iterator(plat::WindowsDirectoryPath())) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

std::string ReadString(const char* section, const char* key, const char* fallback, int size = 64) {
    // The '#' filling shows up in the result if the reader leaves out its NUL or stops early. The
    // size has to be at least 1, as the text is read back up to its NUL.
    std::vector<char> buffer(static_cast<std::size_t>(size), '#');
    const int count = plat::GetPrivateProfileString(section, key, fallback, buffer.data(), size, FileName);
    // The returned count leaves out the NUL: a buffer of 4 holding "abc" gives 3.
    EXPECT_EQ(count, static_cast<int>(std::string(buffer.data()).size()));
    return buffer.data();
}

// Declared ahead because snapshot and run-entry tests share it; the body follows further down in
// the same unnamed namespace.
std::vector<std::string> NameList(const char* section);

// Each case starts from an empty Windows directory, even when the cases share a process.
class ProfileFile : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears subfolders as well, since some tests put a folder where the profile would be. The
        // directory itself must exist, or the iterator throws.
        for (const auto& entry : std::filesystem::directory_iterator(plat::WindowsDirectoryPath())) {
            std::filesystem::remove_all(entry.path());
        }
    }
};

// The blanks around "= 150 " test trimming, the comment lines and the empty line test that writes
// preserve them, and the second section tests that keys do not leak between sections.
const char* const Sample =
    "; settings of the test\n"
    "[ORB]\n"
    "ShowRuler=0\n"
    "; margins follow\n"
    "MarginL = 150 \n"
    "\n"
    "[Other]\n"
    "Key=other value\n";

TEST_F(ProfileFile, ReadMissingFileSectionOrKeyGivesTheDefault) {
    struct Case {
        const char* Content;  // null: no file
        const char* Section;
        const char* Key;
    };
    const Case cases[] = {
        {nullptr, "ORB", "ShowRuler"},  {Sample, "Missing", "ShowRuler"},
        {Sample, "ORB", "Missing"},     {Sample, "ORB", "margins follow"},  // a comment is no key
        {Sample, "Other", "ShowRuler"},                                     // keys belong to their own section
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Section) + "/" + c.Key);
        // Removing the file first gives the row with null content a missing file, not the one the
        // previous row wrote.
        std::filesystem::remove(ProfilePath());
        if (c.Content != nullptr) {
            WriteText(c.Content);
        }
        EXPECT_EQ(plat::GetPrivateProfileInt(c.Section, c.Key, 42, FileName), 42);
        EXPECT_EQ(ReadString(c.Section, c.Key, "fallback"), "fallback");
        // A null default counts as an empty string.
        EXPECT_EQ(ReadString(c.Section, c.Key, nullptr), "");
        EXPECT_EQ(std::filesystem::exists(ProfilePath()), c.Content != nullptr) << "reading never creates the file";
    }
}

TEST_F(ProfileFile, ReadSectionsAndKeysIgnoreLetterCase) {
    WriteText(Sample);
    const char* const spellings[][2] = {{"ORB", "MarginL"}, {"orb", "marginl"}, {"Orb", "MARGINL"}};
    for (const auto& spelling : spellings) {
        SCOPED_TRACE(std::string(spelling[0]) + "/" + spelling[1]);
        EXPECT_EQ(plat::GetPrivateProfileInt(spelling[0], spelling[1], -1, FileName), 150);
        EXPECT_EQ(ReadString(spelling[0], spelling[1], ""), "150") << "blanks around the value are not part of it";
    }
}

TEST_F(ProfileFile, ReadIntReaderTakesBlanksSignAndDigits) {
    struct Case {
        const char* Text;
        int Expected;
    };
    // The parser skips blanks, takes one optional minus and reads digits up to the first other
    // character, so "5x" is 5. A plus sign or a blank after the minus ends it at once with 0.
    // Results are held to the 16-bit range, even for thirty digits. A key that exists but holds no
    // number gives 0, not the default 77.
    const Case cases[] = {
        {"12", 12},       {" 7", 7},          {"\t7", 7},
        {"-3", -3},       {"5x", 5},          {"x", 0},
        {"", 0},          {"-", 0},           {"+5", 0},
        {"- 5", 0},       {"32767", 32767},   {"-32768", -32768},
        {"99999", 32767}, {"-99999", -32768}, {"123456789012345678901234567890", 32767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.Text + "\"");
        // Written raw so that the blanks reach the reader as they are.
        WriteText(std::string("[S]\nKey=") + c.Text + "\n");
        EXPECT_EQ(plat::GetPrivateProfileInt("S", "Key", 77, FileName), c.Expected);
    }
}

TEST_F(ProfileFile, ReadStringIsCutToTheBuffer) {
    WriteText("[S]\nKey=abcdef\n");
    // Six characters and the NUL need exactly 7 bytes. With 4 bytes, three characters remain, and
    // with 1 there is room for the NUL only.
    EXPECT_EQ(ReadString("S", "Key", "", 7), "abcdef");
    EXPECT_EQ(ReadString("S", "Key", "", 4), "abc");
    EXPECT_EQ(ReadString("S", "Key", "", 1), "");
    EXPECT_EQ(ReadString("S", "Missing", "123456", 3), "12") << "the default is cut the same way";

    char untouched[2] = {'#', '#'};
    EXPECT_EQ(plat::GetPrivateProfileString("S", "Key", "", untouched, 0, FileName), 0);
    EXPECT_EQ(untouched[0], '#') << "a buffer of size 0 is never written";
}

// The text holds NUL bytes, so its length of 56 is passed explicitly; without it the string would
// end at the first NUL. On the "split" line the '=' comes after the NUL and is lost with the rest.
TEST_F(ProfileFile, ReadNulEndsALineAndACrAtTheEndIsPartOfTheLineEnd) {
    // Bytes a binary or hand-edited file may hold; every name and value handed out is whole.
    WriteText(std::string("[S]\ncrs=-400\r\r\nkey=before\0after\nsplit\0name=1\nlast=value\r", 56));
    EXPECT_EQ(ReadString("S", "crs", "-"), "-400") << "every CR before the line end goes with it";
    EXPECT_EQ(plat::GetPrivateProfileInt("S", "crs", 0, FileName), -400);
    EXPECT_EQ(ReadString("S", "key", "-"), "before");
    EXPECT_EQ(ReadString("S", "split", "-"), "-") << "a key cut by a NUL has no '=' left";
    EXPECT_EQ(ReadString("S", "last", "-"), "value");
    std::vector<char> keys(64, '#');
    plat::GetPrivateProfileString("S", nullptr, "", keys.data(), 64, FileName);
    // Fourteen bytes are three names with their NULs, 4 + 4 + 5, and the NUL that ends the list.
    // "split" is not listed, since its line is no entry.
    EXPECT_EQ(std::string(keys.data(), 14), std::string("crs\0key\0last\0\0", 14));
}

TEST_F(ProfileFile, ReadNullKeyListsKeyNamesDoubleNulTerminated) {
    WriteText("[devices]\nPDF=PDF,PDF:\n; a comment\nnot an entry\nLaser=CUPS,CUPS:\npdf=again\n\n[Next]\nX=1\n");
    struct Case {
        int Size;
        int Count;
        std::string Expected;  // the bytes up to and including the final NUL
    };
    // The full list takes 4 + 6 + 1 = 11 bytes, and the count leaves out the last NUL, hence 10.
    // "Laser" needs all 11, so at size 10 it is dropped and the count is 10 - 2 = 8. At size 4 not
    // even "PDF" fits with both NULs, and at size 1 a single NUL is stored. The second spelling
    // "pdf" is not listed again, and neither is the line without '='.
    const Case cases[] = {
        {64, 10, std::string("PDF\0Laser\0\0", 11)},
        {11, 10, std::string("PDF\0Laser\0\0", 11)},  // exactly enough
        // "Laser" does not fit whole and is left out; size - 2 says the list was cut.
        {10, 8, std::string("PDF\0\0", 5)},
        {5, 3, std::string("PDF\0\0", 5)},
        {4, 2, std::string("\0\0", 2)},
        {1, 0, std::string("\0", 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.Size));
        // One byte more than the reader is told about, as a guard that must keep its '#'.
        std::vector<char> buffer(static_cast<std::size_t>(c.Size) + 1, '#');
        const int count = plat::GetPrivateProfileString("DEVICES", nullptr, "", buffer.data(), c.Size, FileName);
        EXPECT_EQ(count, c.Count);
        EXPECT_EQ(std::string(buffer.data(), c.Expected.size()), c.Expected);
        EXPECT_EQ(buffer[static_cast<std::size_t>(c.Size)], '#') << "nothing past the buffer";
    }
    char empty[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(plat::GetPrivateProfileString("Missing", nullptr, "default", empty, 4, FileName), 0);
    EXPECT_EQ(std::string(empty, 2), std::string("\0\0", 2)) << "a missing section lists nothing";
}

TEST_F(ProfileFile, ReadNullSectionListsSectionNames) {
    WriteText(Sample);
    char buffer[32];
    const int count = plat::GetPrivateProfileString(nullptr, nullptr, "", buffer, sizeof buffer, FileName);
    // The count of 10 covers both names and their NULs; adding 1 brings the closing NUL into the
    // comparison.
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(count) + 1), std::string("ORB\0Other\0\0", 11));
}

TEST_F(ProfileFile, WriteKeepsOtherLinesChangesInPlaceAndAppendsInWriteOrder) {
    WriteText(Sample);
    // The section and key match without regard to case. The section header keeps its spelling, but
    // the key's line is replaced and takes the spelling given here.
    EXPECT_TRUE(plat::WritePrivateProfileString("orb", "showruler", "1", FileName));
    // A new key goes after the last line of its section that is not empty, so the blank line
    // before [Other] stays where it was.
    EXPECT_TRUE(plat::WritePrivateProfileString("ORB", "TabSize", "4", FileName));
    EXPECT_TRUE(plat::WritePrivateProfileString("ORB", "FaceName", "Courier New", FileName));
    // A new section goes to the end of the file, with an empty line before it.
    EXPECT_TRUE(plat::WritePrivateProfileString("New", "A", "-12", FileName));
    // The blanks are stored as given in the file; trimming happens when a value is read.
    EXPECT_TRUE(plat::WritePrivateProfileString("New", "B", " kept as given ", FileName));
    EXPECT_EQ(ReadText(),
              "; settings of the test\n"
              "[ORB]\n"
              "showruler=1\n"
              "; margins follow\n"
              "MarginL = 150 \n"
              "TabSize=4\n"
              "FaceName=Courier New\n"
              "\n"
              "[Other]\n"
              "Key=other value\n"
              "\n"
              "[New]\n"
              "A=-12\n"
              "B= kept as given \n");
    EXPECT_EQ(plat::GetPrivateProfileInt("New", "A", 0, FileName), -12);
    EXPECT_EQ(ReadString("ORB", "FaceName", ""), "Courier New");
}

TEST_F(ProfileFile, WriteCreatesAMissingFileAndKeepsCrLfLineEnds) {
    EXPECT_TRUE(plat::WriteProfileString("windows", "device", "PDF,PDF,PDF:"));
    // A file made from nothing gets plain LF line ends; the CR LF below comes from what that file
    // already uses.
    EXPECT_EQ(ReadText("WIN.INI"), "[windows]\ndevice=PDF,PDF,PDF:\n");
    char device[81];
    // The count is the 12 characters of the value without its NUL.
    EXPECT_EQ(plat::GetProfileString("Windows", "device", ",,", device, sizeof device), 12);
    EXPECT_STREQ(device, "PDF,PDF,PDF:");

    WriteText("[S]\r\nA=1\r\n");
    EXPECT_TRUE(plat::WritePrivateProfileString("S", "B", "2", FileName));
    EXPECT_EQ(ReadText(), "[S]\r\nA=1\r\nB=2\r\n");
}

TEST_F(ProfileFile, WriteNullValueDeletesKeyAndNullKeyDeletesSection) {
    WriteText(Sample);
    // A null value removes the key's whole line, found here under another letter case.
    EXPECT_TRUE(plat::WritePrivateProfileString("ORB", "marginl", nullptr, FileName));
    EXPECT_EQ(plat::GetPrivateProfileInt("ORB", "MarginL", -1, FileName), -1);
    EXPECT_TRUE(plat::WritePrivateProfileString("other", nullptr, nullptr, FileName));
    // The empty line before [Other] belongs to the section above it, so it outlives the deleted
    // section.
    EXPECT_EQ(ReadText(), "; settings of the test\n[ORB]\nShowRuler=0\n; margins follow\n\n");

    // Deleting what does not exist counts as success and leaves the bytes alone.
    EXPECT_TRUE(plat::WritePrivateProfileString("Missing", "Key", nullptr, FileName));
    EXPECT_TRUE(plat::WritePrivateProfileString("Missing", nullptr, nullptr, FileName));
    EXPECT_EQ(ReadText(), "; settings of the test\n[ORB]\nShowRuler=0\n; margins follow\n\n");

    EXPECT_TRUE(plat::WritePrivateProfileString("S", nullptr, nullptr, "NOFILE.INI"));
    EXPECT_FALSE(std::filesystem::exists(ProfilePath("NOFILE.INI"))) << "deleting creates nothing";
}

TEST_F(ProfileFile, WriteRefusesTextThatWouldChangeOtherLines) {
    WriteText(Sample);
    struct Case {
        const char* Section;
        const char* Key;
        const char* Value;
    };
    // A line break in a key or value would start a new line. An '=' in a key would move the point
    // where the value begins, and a leading '[' or ';' would turn the entry into a header or
    // comment. A ']' would end the section name early, and a blank key or missing section names
    // nothing.
    const Case cases[] = {
        {"ORB", "FaceName", "x\n[windows]\ndevice=EVIL,EVIL,EVIL:"},
        {"ORB", "FaceName", "x\rdevice=y"},
        {"ORB", "Face\nName", "x"},
        {"ORB", "Key=Other", "x"},
        {"ORB", "[windows]", "x"},
        {"ORB", "; comment", "x"},
        {"ORB", "  ", "x"},
        {"OR]B", "Key", "x"},
        {"", "Key", "x"},
        {nullptr, "Key", "x"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(plat::WritePrivateProfileString(c.Section, c.Key, c.Value, FileName))
            << (c.Section ? c.Section : "(null)") << "/" << c.Key << "=" << c.Value;
    }
    EXPECT_EQ(ReadText(), Sample);
}

TEST_F(ProfileFile, WriteCrashBeforeRenameLeavesTheOldFileWhole) {
    WriteText(Sample);
    // The switch stays on until it is turned off, so it is reset before the checks and the write
    // that has to succeed.
    plat::SetProfileWriteFailsBeforeRename(true);
    EXPECT_FALSE(plat::WritePrivateProfileString("ORB", "ShowRuler", "1", FileName));
    EXPECT_FALSE(plat::WritePrivateProfileString("Fresh", "Key", "1", "FRESH.INI"));
    plat::SetProfileWriteFailsBeforeRename(false);

    EXPECT_EQ(ReadText(), Sample);
    // One name proves two things: the failed save of the existing profile cleaned up, and
    // FRESH.INI was not created.
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{FileName}) << "no temporary file is left";

    EXPECT_TRUE(plat::WritePrivateProfileString("ORB", "ShowRuler", "1", FileName));
    EXPECT_EQ(plat::GetPrivateProfileInt("ORB", "ShowRuler", -1, FileName), 1);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{FileName});
}

TEST_F(ProfileFile, WriteSweepsWhatAKilledSaveLeftButNotAFreshOne) {
    WriteText(Sample);
    // Writes a leftover file and moves its modification time back, since age is what separates an
    // abandoned save from a running one.
    const auto aged = [](const std::string& name, std::chrono::minutes age) {
        WriteText("partial", name.c_str());
        std::filesystem::last_write_time(ProfilePath(name.c_str()),
                                         std::filesystem::file_time_type::clock::now() - age);
    };
    // A temporary name is a dot, the profile's name, another dot and six characters. Only this row
    // has that form for TEST.INI and is also old enough, so it alone disappears.
    aged(".TEST.INI.a1b2c3", std::chrono::minutes(5));   // a save killed long ago
    aged(".TEST.INI.d4e5f6", std::chrono::minutes(0));   // perhaps another save right now
    aged(".OTHER.INI.a1b2c3", std::chrono::minutes(5));  // another profile's, left to its own saves
    aged(".TEST.INI.toolong", std::chrono::minutes(5));  // not a temporary name
    EXPECT_TRUE(plat::WritePrivateProfileString("ORB", "ShowRuler", "1", FileName));
    std::vector<std::string> names = FolderEntries();
    // A dot sorts before letters, which puts the profile itself last.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{".OTHER.INI.a1b2c3", ".TEST.INI.d4e5f6", ".TEST.INI.toolong", FileName}));
}

TEST_F(ProfileFile, WriteAFileThatCannotBeReadIsNotReplaced) {
    // A folder under the profile's name stands for a file that exists but cannot be read. Treating
    // it as empty would let a save replace it, so the write fails, while a read just gives the
    // default.
    std::filesystem::create_directory(ProfilePath());
    EXPECT_FALSE(plat::WritePrivateProfileString("S", "Key", "1", FileName));
    EXPECT_TRUE(std::filesystem::is_directory(ProfilePath()));
    EXPECT_EQ(plat::GetPrivateProfileInt("S", "Key", 5, FileName), 5);
}

TEST_F(ProfileFile, WriteNameWithADirectoryIsUsedAsGiven) {
    // The folder is made first and the name passed with its full path; a bare name would have gone
    // to the Windows directory.
    const std::string dir = plat::WindowsDirectoryPath() + "/sub";
    std::filesystem::create_directory(dir);
    const std::string path = dir + "/ELSEWHERE.INI";
    EXPECT_TRUE(plat::WritePrivateProfileString("S", "Key", "9", path.c_str()));
    EXPECT_EQ(plat::GetPrivateProfileInt("S", "Key", 0, path.c_str()), 9);
    EXPECT_FALSE(std::filesystem::exists(ProfilePath("ELSEWHERE.INI")));
}

// A held profile: writes and reads meet in memory, the file changes once, at the flush.
TEST_F(ProfileFile, HeldWritesAreReadBackAndReachTheFileInOneReplace) {
    WriteText(Sample);
    // Hold and flush return 0 for success, unlike the profile writes, which return true.
    ASSERT_EQ(plat::HoldPrivateProfile(FileName), 0);
    EXPECT_TRUE(plat::IsPrivateProfileHeld(FileName));
    EXPECT_TRUE(plat::WritePrivateProfileString("ORB", "ShowRuler", "1", FileName));
    EXPECT_TRUE(plat::WritePrivateProfileString("ORB", "TabSize", "8", FileName));
    // Deletions are collected like other writes, so a read during the hold already gets the
    // default for this section.
    EXPECT_TRUE(plat::WritePrivateProfileString("Other", nullptr, nullptr, FileName));

    EXPECT_EQ(plat::GetPrivateProfileInt("ORB", "ShowRuler", -1, FileName), 1) << "the held value is read";
    EXPECT_EQ(plat::GetPrivateProfileInt("ORB", "TabSize", -1, FileName), 8);
    EXPECT_EQ(ReadString("Other", "Key", "gone"), "gone");
    EXPECT_EQ(ReadText(), Sample) << "nothing reaches the file before the flush";

    EXPECT_EQ(plat::FlushPrivateProfile(FileName), 0);
    EXPECT_FALSE(plat::IsPrivateProfileHeld(FileName));
    // All three changes appear together, placed as direct writes would place them: TabSize ends
    // its section, and the empty line before the deleted section remains.
    EXPECT_EQ(ReadText(),
              "; settings of the test\n[ORB]\nShowRuler=1\n; margins follow\nMarginL = 150 \nTabSize=8\n\n");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{FileName});
}

TEST_F(ProfileFile, HeldWritesOfABatchThatIsNotCommittedAreDropped) {
    WriteText(Sample);
    {
        // The batch holds the profile from here; leaving the scope without Commit drops the
        // changes and ends the hold.
        plat::ProfileWriteBatch batch(FileName);
        EXPECT_TRUE(plat::WritePrivateProfileString("ORB", "ShowRuler", "7", FileName));
        EXPECT_EQ(plat::GetPrivateProfileInt("ORB", "ShowRuler", -1, FileName), 7);
    }
    EXPECT_FALSE(plat::IsPrivateProfileHeld(FileName));
    EXPECT_EQ(plat::GetPrivateProfileInt("ORB", "ShowRuler", -1, FileName), 0);
    EXPECT_EQ(ReadText(), Sample);
}

TEST_F(ProfileFile, HeldFlushThatFailsLeavesTheOldFileAndSaysWhy) {
    WriteText(Sample);
    plat::ProfileWriteBatch batch(FileName);
    EXPECT_TRUE(plat::WritePrivateProfileString("ORB", "ShowRuler", "1", FileName));
    plat::SetProfileWriteFailsBeforeRename(true);
    // Commit reports an error number instead of true or false. The checks below run while the
    // batch still exists, so it is Commit, not the destructor, that ended the hold.
    const int error = batch.Commit();
    plat::SetProfileWriteFailsBeforeRename(false);
    EXPECT_NE(error, 0);
    EXPECT_EQ(ReadText(), Sample);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{FileName}) << "no temporary file is left";
    EXPECT_FALSE(plat::IsPrivateProfileHeld(FileName)) << "the hold ends with the flush";
    EXPECT_EQ(plat::GetPrivateProfileInt("ORB", "ShowRuler", -1, FileName), 0);
}

TEST_F(ProfileFile, HeldProfileThatIsUnchangedIsNotWrittenAgain) {
    WriteText(Sample);
    const auto before = std::filesystem::last_write_time(ProfilePath());
    plat::ProfileWriteBatch batch(FileName);
    EXPECT_TRUE(plat::WritePrivateProfileString("ORB", "ShowRuler", "0", FileName));  // the value it has
    // With the switch on, a 0 from Commit can only mean that no save was tried. The unchanged
    // modification time confirms it.
    plat::SetProfileWriteFailsBeforeRename(true);                                     // any write would fail now
    EXPECT_EQ(batch.Commit(), 0);
    plat::SetProfileWriteFailsBeforeRename(false);
    EXPECT_EQ(std::filesystem::last_write_time(ProfilePath()), before);
}

TEST_F(ProfileFile, HeldProfileNeedsNoFolderAndABatchJoinsAnEarlierHold) {
    // A profile kept in memory for the whole run works where no file can be written.
    ASSERT_EQ(plat::HoldPrivateProfile("MEMORY.INI"), 0);
    EXPECT_TRUE(plat::WritePrivateProfileString("windows", "device", "PDF File,PDF,PDF:", "MEMORY.INI"));
    {
        // The profile is already held, so this batch adds to the existing hold. Its Commit
        // succeeds without writing a file, because the flush is left to the earlier hold.
        plat::ProfileWriteBatch batch("MEMORY.INI");
        EXPECT_TRUE(plat::WritePrivateProfileString("devices", "PDF File", "PDF,PDF:", "MEMORY.INI"));
        EXPECT_EQ(batch.Commit(), 0);
    }
    EXPECT_TRUE(plat::IsPrivateProfileHeld("MEMORY.INI")) << "the earlier hold stays";
    EXPECT_FALSE(std::filesystem::exists(ProfilePath("MEMORY.INI")));
    char value[64] = {};
    plat::GetPrivateProfileString("devices", "PDF File", "", value, sizeof value, "MEMORY.INI");
    EXPECT_STREQ(value, "PDF,PDF:");
    // Ends the hold and discards what it collected; without this the entries would stay in memory
    // for later tests in the process.
    plat::DropPrivateProfile("MEMORY.INI");
    EXPECT_EQ(plat::GetPrivateProfileString("devices", "PDF File", "", value, sizeof value, "MEMORY.INI"), 0);
}

TEST_F(ProfileFile, HoldOfAFileThatCannotBeReadIsRefused) {
    std::filesystem::create_directory(ProfilePath());
    EXPECT_NE(plat::HoldPrivateProfile(FileName), 0);
    EXPECT_FALSE(plat::IsPrivateProfileHeld(FileName));
    // The batch is made although its hold is refused. The failure shows later, in the write and in
    // the nonzero result of Commit, so a caller has to check that result.
    plat::ProfileWriteBatch batch(FileName);
    EXPECT_FALSE(plat::WritePrivateProfileString("S", "Key", "1", FileName));
    EXPECT_NE(batch.Commit(), 0);
    EXPECT_TRUE(std::filesystem::is_directory(ProfilePath()));
}

}  // namespace

namespace {

/// Run-only entries and refused writes, undone whatever the test does.
class RunProfileTest : public ::testing::Test {
protected:
    // Removes the default profile only, while the other fixture empties the whole directory.
    void SetUp() override { std::filesystem::remove(ProfilePath()); }
    void TearDown() override {
        plat::ClearRunProfileEntries();
        plat::SetProfileWritesRefused(false);
    }
};

/// A double-NUL list as its names.
std::vector<std::string> NameList(const char* section) {
    std::vector<char> buffer(256);
    plat::GetPrivateProfileString(section, nullptr, "", buffer.data(), 256, FileName);
    std::vector<std::string> names;
    // Steps from name to name by length plus one for the NUL and stops at the empty name that
    // closes the list. An empty list stops at once.
    for (const char* name = buffer.data(); *name != '\0'; name += std::strlen(name) + 1) {
        names.emplace_back(name);
    }
    return names;
}

}  // namespace

TEST_F(RunProfileTest, RunEntriesComeBeforeTheFileAndAreNeverWritten) {
    WriteText("[ORB]\nFaceName=Courier\nFontSize=12\nTabSize=4\n");
    plat::SetRunProfileEntry(FileName, "orb", "facename", "  DejaVu Sans Mono ");
    plat::SetRunProfileEntry(FileName, "ORB", "FontSize", "-7");
    // A null value hides the key for this run: reads get their default, and the key drops out of
    // the name list.
    plat::SetRunProfileEntry(FileName, "ORB", "TabSize", nullptr);
    plat::SetRunProfileEntry(FileName, "New", "Key", "1");
    struct Case {
        const char* Key;
        const char* Text;
        int Number;
    };
    const Case cases[] = {
        {"FaceName", "DejaVu Sans Mono", 0},  // trimmed like a file's value, keys case-blind
        {"FontSize", "-7", -7},               // parsed as the file's would be
        {"TabSize", "fallback", 99},          // hidden: the default, not the file's 4
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Key);
        EXPECT_EQ(ReadString("ORB", test.Key, "fallback"), test.Text);
        EXPECT_EQ(plat::GetPrivateProfileInt("ORB", test.Key, 99, FileName), test.Number);
    }
    // FaceName appears in the file's spelling although the entry was set as "facename".
    EXPECT_EQ(NameList("ORB"), (std::vector<std::string>{"FaceName", "FontSize"}));
    // A null section lists the sections: those of the file first, then the one that exists only as
    // a run entry.
    EXPECT_EQ(NameList(nullptr), (std::vector<std::string>{"ORB", "New"}));
    EXPECT_EQ(ReadText(), "[ORB]\nFaceName=Courier\nFontSize=12\nTabSize=4\n");
    // The latest value for a key wins; clearing gives the file back.
    plat::SetRunProfileEntry(FileName, "ORB", "FontSize", "9");
    EXPECT_EQ(plat::GetPrivateProfileInt("ORB", "FontSize", 0, FileName), 9);
    plat::ClearRunProfileEntries();
    EXPECT_EQ(plat::GetPrivateProfileInt("ORB", "FontSize", 0, FileName), 12);
    // The hidden key is back with its value from the file, so hiding it changed nothing there.
    EXPECT_EQ(plat::GetPrivateProfileInt("ORB", "TabSize", 0, FileName), 4);
}

TEST_F(RunProfileTest, RefusedWritesLeaveEveryFileAsItWas) {
    WriteText("[ORB]\nTabSize=4\n");
    // Refusal covers changing a key, deleting a section and making a new file.
    plat::SetProfileWritesRefused(true);
    EXPECT_EQ(plat::WritePrivateProfileString("ORB", "TabSize", "8", FileName), plat::FALSE);
    EXPECT_EQ(plat::WritePrivateProfileString("ORB", nullptr, nullptr, FileName), plat::FALSE);
    EXPECT_EQ(plat::WritePrivateProfileString("ORB", "New", "1", "FRESH.INI"), plat::FALSE);
    EXPECT_EQ(ReadText(), "[ORB]\nTabSize=4\n");
    EXPECT_FALSE(std::filesystem::exists(ProfilePath("FRESH.INI")));
    plat::SetProfileWritesRefused(false);
    EXPECT_EQ(plat::WritePrivateProfileString("ORB", "TabSize", "8", FileName), plat::TRUE);
    EXPECT_EQ(ReadText(), "[ORB]\nTabSize=8\n");
}

TEST_F(ProfileFile, SnapshotReadsEveryKeyFromOneReadingOfTheFile) {
    WriteText("[ORB]\nShowRuler=0\nTabSize=4\n");
    {
        const plat::ProfileSnapshot snapshot;
        // This read also fixes the content for the snapshot: it comes before the file is changed
        // below.
        EXPECT_EQ(plat::GetPrivateProfileInt("ORB", "ShowRuler", 9, FileName), 0);
        // Another process saves between two keys: the second still comes from the first save.
        WriteText("[ORB]\nShowRuler=1\nTabSize=8\nNew=1\n");
        EXPECT_EQ(plat::GetPrivateProfileInt("ORB", "TabSize", 9, FileName), 4);
        EXPECT_EQ(ReadString("ORB", "New", "none"), "none");
        EXPECT_EQ(NameList("ORB"), (std::vector<std::string>{"ShowRuler", "TabSize"}));
        // A write of ours goes to the file as it is now, and the reading holds the result.
        EXPECT_EQ(plat::WritePrivateProfileString("ORB", "TabSize", "6", FileName), plat::TRUE);
        // The write changed TabSize alone. ShowRuler=1 and New=1 come from the other save, so our
        // write did not put the older reading back over it.
        EXPECT_EQ(ReadText(), "[ORB]\nShowRuler=1\nTabSize=6\nNew=1\n");
        EXPECT_EQ(plat::GetPrivateProfileInt("ORB", "TabSize", 9, FileName), 6);
        EXPECT_EQ(plat::GetPrivateProfileInt("ORB", "New", 9, FileName), 1);
        {
            const plat::ProfileSnapshot nested;  // shares the reading
            WriteText("[ORB]\nTabSize=2\n");
            // The file says 2 by now, but the inner snapshot uses the outer one's reading, which
            // holds our 6.
            EXPECT_EQ(plat::GetPrivateProfileInt("ORB", "TabSize", 9, FileName), 6);
        }
        // The end of the inner snapshot does not end the reading; that happens with the outer one,
        // after which the 2 is seen.
        EXPECT_EQ(plat::GetPrivateProfileInt("ORB", "TabSize", 9, FileName), 6);
    }
    EXPECT_EQ(plat::GetPrivateProfileInt("ORB", "TabSize", 9, FileName), 2);
}

TEST_F(ProfileFile, SnapshotOfAMissingFileSeesOnlyWhatThisProcessWrites) {
    const plat::ProfileSnapshot snapshot;
    EXPECT_EQ(ReadString("ORB", "Key", "none"), "none");
    WriteText("[ORB]\nKey=theirs\n");
    // The absence of the file is remembered like any content, so a file that appears later stays
    // unseen.
    EXPECT_EQ(ReadString("ORB", "Key", "none"), "none");
    EXPECT_EQ(plat::WritePrivateProfileString("ORB", "Other", "ours", FileName), plat::TRUE);
    // Our own write took in the file as it stood and renewed the reading, which brings the other
    // process's key into view.
    EXPECT_EQ(ReadString("ORB", "Key", "none"), "theirs");
    EXPECT_EQ(ReadString("ORB", "Other", "none"), "ours");
}

TEST_F(ProfileFile, SnapshotFindsSectionsAndKeysAsAReadOfTheFileDoes) {
    // The first section of a name and the first key of a name count; letter case does not.
    WriteText("[a]\nk=1\nK=2\n[B]\nx=3\n[A]\nk=4\nz=5\n;[c]\n[c]\n");
    struct Case {
        const char* Section;
        const char* Key;
    };
    const Case cases[] = {{"a", "k"}, {"A", "K"}, {"a", "z"}, {"b", "X"}, {"B", "k"}, {"c", "k"}, {"d", "k"}};
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.Section) + "/" + test.Key);
        // Read before the snapshot exists, so this value comes straight from the file. The
        // snapshot ends with each round, which keeps the next plain read free of it.
        const std::string plain = ReadString(test.Section, test.Key, "none");
        const plat::ProfileSnapshot snapshot;
        EXPECT_EQ(ReadString(test.Section, test.Key, "none"), plain);
    }
    const plat::ProfileSnapshot snapshot;
    // Key "k" comes from the first [a] with its first value. "z" stands only in the later [A],
    // which is not searched, so the default comes back.
    EXPECT_EQ(ReadString("A", "k", "none"), "1");
    EXPECT_EQ(ReadString("A", "z", "none"), "none");
    EXPECT_EQ(NameList("a"), (std::vector<std::string>{"k"}));
}

TEST_F(ProfileFile, AReadMakesNoFolderAndTheFirstWriteMakesIt) {
    const char* saved = std::getenv("ORB_WINDIR");
    // Copied at once, because setenv may invalidate the pointer that getenv returned.
    const std::string before = saved != nullptr ? saved : "";
    const std::string folder = before + "/not-yet/orb";
    // The new directory takes effect at the next profile call. Two levels are missing, so the
    // first write has to create both.
    setenv("ORB_WINDIR", folder.c_str(), 1);
    EXPECT_EQ(ReadString("ORB", "Key", "none"), "none");
    EXPECT_FALSE(std::filesystem::exists(before + "/not-yet"));
    EXPECT_EQ(plat::WritePrivateProfileString("ORB", "Key", "1", FileName), plat::TRUE);
    EXPECT_EQ(ReadString("ORB", "Key", "none"), "1");
    // Put back before the last checks, which use the full path and do not depend on the variable.
    setenv("ORB_WINDIR", before.c_str(), 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/" + FileName));
    std::filesystem::remove_all(before + "/not-yet");
}
