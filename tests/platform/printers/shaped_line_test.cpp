// A shaped line's glyphs and the characters each reads back as: ligatures, marks drawn apart
// and as one with their base, right-to-left words, characters from another face, and a
// soft hyphen that shows nothing.
#include "platform/printers/shaped_line.h"

#include <QFont>
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using plat::detail::ShapedGlyph;
using plat::detail::ShapedRun;

// The pointers reach into the runs' own glyph vectors, so they hold only until runs is filled
// again or goes away. Each caller therefore shapes the line first and collects the glyphs
// afterwards.
std::vector<const ShapedGlyph*> GlyphsOf(const std::vector<ShapedRun>& runs) {
    std::vector<const ShapedGlyph*> glyphs;
    for (const ShapedRun& run : runs) {
        for (const ShapedGlyph& glyph : run.Glyphs) {
            glyphs.push_back(&glyph);
        }
    }
    return glyphs;
}

// Comparing as UTF-8 lets a failed check print the text itself instead of a row of code point
// numbers.
std::string Utf8(const std::u32string& text) { return QString::fromStdU32String(text).toStdString(); }

TEST(ShapedLine, EachGlyphReadsBackAsTheCharactersItShows) {
    enum class Direction { LeftToRight, RightToLeft };
    struct Case {
        const char* what;
        const char* face;
        std::u32string text;
        std::vector<std::u32string> read;  // each glyph's characters, runs in their order
        Direction direction;
        // Glyph number 0 is a font's missing glyph. While this stays false, each glyph of the case
        // must have another number, so the characters must really be drawn, whichever face
        // supplies them.
        bool missing = false;  // the glyphs are the face's missing glyph
    };
    // The number of entries in read is also the number of glyphs expected. "office" has six
    // letters but four entries in DejaVu Sans, where ffi is one glyph, and six in the Mono face.
    // The soft hyphen case has six characters and five entries, because the hyphen gets no glyph
    // at all.
    const Case cases[] = {
        {"a ligature stands for its three letters",
         "DejaVu Sans",
         U"office",
         {U"o", U"ffi", U"c", U"e"},
         Direction::LeftToRight},
        {"alike glyphs side by side are each their own letter",
         "DejaVu Sans Mono",
         U"office",
         {U"o", U"f", U"f", U"i", U"c", U"e"},
         Direction::LeftToRight},
        {"a base and two marks drawn apart",
         "DejaVu Sans Mono",
         U"x\u0300\u0301",
         {U"x", U"\u0300", U"\u0301"},
         Direction::LeftToRight},
        {"a letter and its accent drawn as one, a second mark apart: the cluster shared out in order",
         "DejaVu Sans Mono",
         U"e\u0301\u0323",
         {U"e", U"\u0301\u0323"},
         Direction::LeftToRight},
        {"lam and alef joined in one glyph", "DejaVu Sans", U"\u0644\u0627", {U"\u0644\u0627"}, Direction::RightToLeft},
        {"a right-to-left word: its letters in reading order, placed from the right",
         "DejaVu Sans",
         U"\u05e9\u05dc\u05d5\u05dd",
         {U"\u05e9", U"\u05dc", U"\u05d5", U"\u05dd"},
         Direction::RightToLeft},
        {"a character beyond 16 bits from the face that has it",
         "DejaVu Sans Mono",
         U"a\U0001F600b",
         {U"a", U"\U0001F600", U"b"},
         Direction::LeftToRight},
        {"a soft hyphen shows nothing and the letters after it keep theirs",
         "DejaVu Sans Mono",
         U"y\u00adyy z",
         {U"y", U"y", U"y", U" ", U"z"},
         Direction::LeftToRight},
    };
    // One vector serves all the cases, so ShapeLine has to replace what the line before left in
    // it. Runs that stayed behind would make the glyph count wrong from the second case on.
    std::vector<ShapedRun> runs;
    for (const Case& c : cases) {
        QFont font{QString::fromLatin1(c.face)};
        font.setPixelSize(83);
        plat::detail::ShapeLine(QString::fromStdU32String(c.text), font, nullptr, runs);
        const std::vector<const ShapedGlyph*> glyphs = GlyphsOf(runs);
        // This must stop the test rather than just record a failure: the loop below indexes c.read
        // by glyph, and front() and back() further down need at least one glyph.
        ASSERT_EQ(glyphs.size(), c.read.size()) << c.what;
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            EXPECT_EQ(Utf8(glyphs[i]->Text), Utf8(c.read[i])) << c.what << ", glyph " << i;
            EXPECT_EQ(glyphs[i]->Glyph == 0, c.missing) << c.what << ", glyph " << i;
        }
        // In reading order each glyph stands on from the one before in the text's direction,
        // or over it (a mark).
        for (std::size_t i = 1; i < glyphs.size(); ++i) {
            // The glyphs come in reading order, so the sign of the step gives the direction: in
            // the four-letter Hebrew word each next letter has a smaller x. A step of 0 passes
            // both ways, which lets a mark stand exactly over its base.
            const double step = glyphs[i]->Position.x() - glyphs[i - 1]->Position.x();
            if (c.direction == Direction::LeftToRight) {
                EXPECT_GE(step, 0) << c.what << ", glyph " << i;
            } else {
                EXPECT_LE(step, 0) << c.what << ", glyph " << i;
            }
        }
        // A line starts at its origin: left to right with the first glyph, right to left with the last.
        EXPECT_EQ((c.direction == Direction::LeftToRight ? glyphs.front() : glyphs.back())->Position.x(), 0) << c.what;
    }
}

// The characters are read as 1, U+05E9, U+05DC, a, b, but from left to right they must stand as 1,
// U+05DC, U+05E9, a, b. Only the word is reversed, not the line around it.
TEST(ShapedLine, ARightToLeftWordTurnsWithinALineThatKeepsItsOrder) {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(50);
    std::vector<ShapedRun> runs;
    plat::detail::ShapeLine(QString::fromStdU32String(U"1 \u05e9\u05dc ab"), font, nullptr, runs);
    const std::vector<const ShapedGlyph*> glyphs = GlyphsOf(runs);
    // Finds the first glyph that reads back as exactly this one character, so a glyph standing for
    // several would not be found. A miss records a failure and returns 0.0, so the test fails even
    // where 0.0 happens to satisfy the comparison.
    auto at = [&](char32_t character) {
        for (const ShapedGlyph* glyph : glyphs) {
            if (glyph->Text == std::u32string(1, character)) {
                return glyph->Position.x();
            }
        }
        ADD_FAILURE() << "no glyph reads back as U+" << std::hex << static_cast<unsigned>(character);
        return 0.0;
    };
    EXPECT_EQ(at(U'1'), 0.0) << "the line starts at its origin";
    EXPECT_LT(at(U'1'), at(U'\u05dc'));
    EXPECT_LT(at(U'\u05dc'), at(U'\u05e9')) << "the word's first letter stands right of its second";
    EXPECT_LT(at(U'\u05e9'), at(U'a')) << "what follows the word stays after it";
    EXPECT_LT(at(U'a'), at(U'b'));
    for (const ShapedGlyph* glyph : glyphs) {
        EXPECT_EQ(glyph->Position.y(), 0.0) << "every glyph on the baseline";
    }
}

TEST(ShapedLine, NothingToShowGivesNoGlyphs) {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(50);
    // The vector starts with three blank runs, and the check counts glyphs, not runs, so a run
    // without glyphs is an acceptable result for an empty string.
    std::vector<ShapedRun> runs(3);
    plat::detail::ShapeLine(QString(), font, nullptr, runs);
    EXPECT_TRUE(GlyphsOf(runs).empty());
}

}  // namespace
