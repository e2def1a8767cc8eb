// The info panels' texts: byte counts, the choice of gaps, and paths elided at their start.
// Fitting is counted in bytes here; the main window's tests measure the real font.
#include "app/info_panel_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

// The returned test holds its own copy of bytes, so it outlives this call. The limit is inclusive:
// AtMost(text.size()) takes that very text and refuses it with one byte more.
PanelFits AtMost(std::size_t bytes) {
    return [bytes](const std::string& text) { return text.size() <= bytes; };
}

const PanelFits Anything = [](const std::string&) { return true; };
const PanelFits Nothing = [](const std::string&) { return false; };

}  // namespace

TEST(ByteCountText, WritesSevenDigitsWholeAndMoreInThreeDigitsAndAUnit) {
    struct Case {
        std::int64_t Bytes;
        const char* Text;
    };
    constexpr std::int64_t MB = std::int64_t{1} << 20;
    // Rounding decides the form here. 99.95 MB would round to 100.0, one digit too many, so it is
    // written "100 MB"; 999.5 MB would round to 1000 and moves on to the next unit, where 999.5 /
    // 1024 = 0.98 gives "1.0 GB". The smallest 64-bit value is included because its magnitude does
    // not fit the type, so it cannot simply be negated.
    const Case cases[] = {
        {0, "0"},
        {-1, "-1"},
        {123456, "123456"},
        {9'999'999, "9999999"},
        {10'000'000, "9.5 MB"},
        {64'000'000, "61.0 MB"},
        {100 * MB - MB / 10, "99.9 MB"},
        {100 * MB - MB / 20, "100 MB"},
        {999 * MB, "999 MB"},
        {999 * MB + MB / 2, "1.0 GB"},
        {std::numeric_limits<std::int32_t>::max(), "2.0 GB"},
        {std::int64_t{1} << 50, "1.0 PB"},
        {std::numeric_limits<std::int64_t>::max(), "8.0 EB"},
        {-64'000'000, "-61.0 MB"},
        {std::numeric_limits<std::int64_t>::min(), "-8.0 EB"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(ByteCountText(test.Bytes), test.Text) << test.Bytes;
    }
}

TEST(CountsPanelText, NarrowsTheGapThenTheLineCountOnlyWhenTheTextWouldNotFit) {
    struct Case {
        const char* Name;
        int Lines;
        std::int64_t Bytes;
        // A reference, yet AtMost(29) may be written in the table: brace initialisation of the
        // array keeps that temporary alive as long as cases.
        const PanelFits& Fits;
        std::string Text;
    };
    // The widest text takes 31 bytes and the single gap 30. AtMost(29) refuses both, which leaves
    // the unpadded form of 26 bytes.
    const PanelFits doubleGap = AtMost(std::string("# of Lines:    3  Bytes:1234567").size());
    const PanelFits singleGap = AtMost(std::string("# of Lines:    3 Bytes:1234567").size());
    const Case cases[] = {
        {"room for all", 3, 1234567, Anything, "# of Lines:    3  Bytes:1234567"},
        {"at the start", 0, 0, Anything, "# of Lines:    0  Bytes:    0"},
        {"the gap fits exactly", 3, 1234567, doubleGap, "# of Lines:    3  Bytes:1234567"},
        {"one space less", 3, 1234567, singleGap, "# of Lines:    3 Bytes:1234567"},
        {"the line count unpadded", 3, 1234567, AtMost(29), "# of Lines:3 Bytes:1234567"},
        {"nothing fits: the tightest", 16380, 1234567, Nothing, "# of Lines:16380 Bytes:1234567"},
        {"a large file", 16001, 64'000'000, Anything, "# of Lines:16001  Bytes:61.0 MB"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        EXPECT_EQ(CountsPanelText(test.Lines, test.Bytes, test.Fits), test.Text);
    }
}

TEST(FilePanelText, ElidesThePathsStartNeverItsName) {
    const std::string path = "/work/wt/issue10/src/document/open_document.cpp";
    // One character but three bytes, and the limits below count bytes. In code page 1252 the
    // ellipsis takes only one.
    const std::string ellipsis = "\xe2\x80\xa6";
    struct Case {
        const char* Name;
        std::string Path;
        std::size_t MaxBytes;
        PanelFits Fits;
        std::string Text;
    };
    // The second elision case allows one byte less than the first, and that costs a whole folder,
    // "/src". The UTF-8 name has one byte to spare: enough for half of another two-byte character,
    // so the text must stay a byte short of its limit. Where Fits is Anything, only MaxBytes can
    // force a cut.
    const Case cases[] = {
        {"no file", "", 80, Nothing, "File: "},
        {"a path that fits", path, 80, Anything, "File: " + path},
        {"whole folders go first", path, 80, AtMost(std::string("File: …/src/document/open_document.cpp").size()),
         "File: " + ellipsis + "/src/document/open_document.cpp"},
        {"as many as must", path, 80, AtMost(std::string("File: …/src/document/open_document.cp").size()),
         "File: " + ellipsis + "/document/open_document.cpp"},
        {"then the name's first characters", path, 80, AtMost(std::string("File: …ument.cpp").size()),
         "File: " + ellipsis + "ument.cpp"},
        // The panel's buffer counts too: 80 bytes at most.
        {"a path longer than the buffer", "/" + std::string(90, 'd') + "/name.txt", 80, Anything,
         "File: " + ellipsis + "/name.txt"},
        // Never half a UTF-8 character.
        {"a UTF-8 name", "/d/\xc3\xa9\xc3\xa9\xc3\xa9.txt", 80,
         AtMost(std::string("File: …\xc3\xa9\xc3\xa9.txt").size() + 1), "File: " + ellipsis + "\xc3\xa9\xc3\xa9.txt"},
        // Other names are shown in code page 1252, whose ellipsis is 0x85.
        {"a code page name", "/folder/caf\xe9-menu.txt", 80, AtMost(std::string("File: \x85/caf\xe9-menu.txt").size()),
         "File: \x85/caf\xe9-menu.txt"},
        // An overlong form is no UTF-8: the whole name shows in code page 1252.
        {"an overlong form", "/folder/\xe0\x80\xafname.txt", 80,
         AtMost(std::string("File: \x85/\xe0\x80\xafname.txt").size()), "File: \x85/\xe0\x80\xafname.txt"},
        // The panel's text would read "&" as a mnemonic mark.
        {"an ampersand shows as itself", "/tmp/a&b.txt", 80, Anything, "File: /tmp/a&&b.txt"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        EXPECT_EQ(FilePanelText(test.Path.c_str(), test.MaxBytes, test.Fits), test.Text);
    }
}
