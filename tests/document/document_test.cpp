// The document load on its own: a file in, a Document out, its progress on a recording sink
// and its losses as the messages a window would show.
#include "document/document.h"

#include "framework/allocation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

/// Writes down every call, and refuses to begin when told to.
class RecordingProgress : public LoadProgress {
public:
    // Noted before the answer is given, so a refused load still leaves "begin" in Calls.
    bool Begin() override {
        Calls.emplace_back("begin");
        return !RefuseBegin;
    }
    // The number is kept as decimal text, so percents and the begin and end marks share one list
    // and one comparison covers their order as well.
    void Show(std::int16_t percent) override { Calls.push_back(std::to_string(percent)); }
    void End() override { Calls.emplace_back("end"); }

    bool RefuseBegin = false;
    std::vector<std::string> Calls;
};

// Binary mode puts the bytes on disk unchanged, so CR LF and lone LF reach the loader as written.
// Truncation lets one case after another reuse the same name. The temporary stream closes at the
// end of its statement, so the file is complete before the path is returned. ORB_WINDIR must be
// set, because a std::string cannot be built from a null pointer.
std::string WriteFile(const std::string& bytes, const char* name = "document.txt") {
    std::string path = std::string(std::getenv("ORB_WINDIR")) + "/" + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
}

// Goes through TextOrEmpty because the item of an empty line holds no text pointer to copy from.
std::vector<std::string> LinesOf(const Document& document) {
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(document.Lines->Count()));
    for (int i = 0; i < document.Lines->Count(); ++i) {
        lines.emplace_back(document.Lines->At(i)->TextOrEmpty());
    }
    return lines;
}

TEST(Document, LoadsTheLinesTheSizeAndWhatWasLost) {
    struct Case {
        const char* Name;
        std::string Bytes;
        std::vector<std::string> Lines;
        std::vector<std::string> Messages;
        LoadOutcome Outcome;
    };
    // Five characters over the limit, yet the expected message says "1 line": it counts the lines
    // that were cut, not the characters lost.
    const std::string longLine(LongestLoadedLine + 5, 'x');
    const Case cases[] = {
        {"two lines", "one\r\ntwo", {"one", "two"}, {}, LoadOutcome::Whole},
        {"empty file", "", {}, {}, LoadOutcome::Whole},
        {"a line cut",
         longLine + "\nend",
         {std::string(LongestLoadedLine, 'x'), "end"},
         {"1 line was longer than 9,998 characters and was cut."},
         LoadOutcome::Partial},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        const std::string path = WriteFile(test.Bytes);
        RecordingProgress progress;
        const Document document = LoadDocument(path.c_str(), progress);
        EXPECT_STREQ(document.Path, path.c_str());
        // Size counts the bytes of the file with its line ends, so "one\r\ntwo" gives 8 although
        // its lines hold 6 characters.
        EXPECT_EQ(document.Size, static_cast<std::int32_t>(test.Bytes.size()));
        EXPECT_EQ(LinesOf(document), test.Lines);
        EXPECT_EQ(LossMessages(document), test.Messages);
        EXPECT_EQ(OutcomeOf(document.Losses), test.Outcome);
        // Stops the test here if fewer than two calls came, since front and back on an empty
        // vector are undefined.
        ASSERT_GE(progress.Calls.size(), 2u);
        EXPECT_EQ(progress.Calls.front(), "begin");
        EXPECT_EQ(progress.Calls.back(), "end");
    }
}

TEST(Document, AFileThatCannotBeOpenedIsNotReadAndSaysWhy) {
    const std::string path = std::string(std::getenv("ORB_WINDIR")) + "/no-such-file.txt";
    RecordingProgress progress;
    const Document document = LoadDocument(path.c_str(), progress);
    // -1 tells a file that was not opened from an empty one, whose size is 0 and whose outcome is
    // Whole.
    EXPECT_EQ(document.Size, -1);
    EXPECT_EQ(document.Lines->Count(), 0);
    EXPECT_EQ(OutcomeOf(document.Losses), LoadOutcome::NotRead);
    const std::vector<std::string> messages = LossMessages(document);
    ASSERT_EQ(messages.size(), 1u);
    // With a start position of 0, rfind can match at the very beginning alone, so this is a prefix
    // test. The reason after the colon is left open and printed if the check fails.
    EXPECT_EQ(messages[0].rfind("Cannot open " + path + ": ", 0), 0u) << messages[0];
}

TEST(Document, ProgressShowsEveryTenthPercentBetweenBeginAndEnd) {
    std::string bytes;
    // 1000 lines of 22 bytes make 22,000 bytes, so one line is a tenth of a percent and 100 lines
    // move the progress from one shown value to the next. The last one shown is 90: the end of the
    // load is told by "end", not by "100".
    for (int i = 0; i < 1000; ++i) {
        bytes += "line of the document\r\n";
    }
    RecordingProgress progress;
    LoadDocument(WriteFile(bytes).c_str(), progress);
    const std::vector<std::string> expected = {"begin", "10", "20", "30", "40", "50", "60", "70", "80", "90", "end"};
    EXPECT_EQ(progress.Calls, expected);
}

TEST(Document, NoProgressOrNoMemoryLeavesNothingUsable) {
    const std::string path = WriteFile("one\r\n");
    {
        RecordingProgress progress;
        progress.RefuseBegin = true;
        const Document document = LoadDocument(path.c_str(), progress);
        EXPECT_TRUE(document.Losses.OutOfResources);
        EXPECT_EQ(OutcomeOf(document.Losses), LoadOutcome::NotRead);
    }
    // Fails the first allocation of the load, then the first two. The guard is made after the path
    // and the recorder and goes at the end of the pass, so a failure left over cannot reach the
    // next one.
    for (int failing = 1; failing <= 2; ++failing) {
        SCOPED_TRACE(failing);
        RecordingProgress progress;
        const fw::FailNextAllocations fail(failing);
        const Document document = LoadDocument(path.c_str(), progress);
        EXPECT_TRUE(document.Losses.OutOfResources);
    }
}

TEST(Document, TheViewTextHoldsTheShownLinesAndSaysWhenTheRestIsNot) {
    struct Case {
        const char* Name;
        std::string Bytes;
        std::string Start;
        bool RestNotShown;
    };
    // Each line takes 12 characters in the view once its LF has become CR LF, so 3000 lines would
    // need 36,000, more than the view text holds.
    std::string many;
    for (int i = 0; i < 3000; ++i) {
        many += "0123456789\n";
    }
    // The short case shows the conversion: the tab stays, the form feed becomes a space, and the
    // last line gets a CR LF that the file did not have.
    const Case cases[] = {
        {"short", "a\tb\fc\r\nsecond", "a\tb c\r\nsecond\r\n", false},
        {"beyond the view's room", many, "0123456789\r\n0123456789\r\n", true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        RecordingProgress progress;
        const Document document = LoadDocument(WriteFile(test.Bytes).c_str(), progress);
        const std::unique_ptr<char[]> text = MakeViewText(document);
        ASSERT_TRUE(text);
        const std::string shown = text.get();
        EXPECT_EQ(shown.substr(0, test.Start.size()), test.Start);
        EXPECT_EQ(document.RestNotShown, test.RestNotShown);
        const std::string note = "Rest of file not displayed...\r\n";
        // The length is compared first because the subtraction is unsigned: for a text shorter
        // than the note it would wrap, and substr would throw.
        const bool noted = shown.size() >= note.size() && shown.substr(shown.size() - note.size()) == note;
        EXPECT_EQ(noted, test.RestNotShown);
        // Strictly less, so the terminating null also fits into ViewTextSize characters.
        EXPECT_LT(shown.size(), ViewTextSize);
    }
}

}  // namespace
