/*
 * Runs tables of single resource script lines through the splitter and the comment test and
 * compares the results. No window or application object is needed.
 */
#include "platform/user/resource_lexer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace plat::detail {
namespace {

TEST(ResourceLexer, SplitsWordsAndQuotedTexts) {
    using Words = std::vector<std::string>;
    const struct {
        const char* Line;
        const char* Separators;
        // A quoted text keeps its opening quote and loses the closing one, so callers can tell it
        // from a bare word and an empty text still yields one entry. An empty line gives an empty
        // list, while nullopt means the line was malformed.
        std::optional<Words> Expected;
    } cases[] = {
        {"control 2 Button", "", Words{"control", "2", "Button"}},
        {"  item\t\"&Open...\" 101\r", "", Words{"item", "\"&Open...", "101"}},
        {"caption \"\"", "", Words{"caption", "\""}},                            // an empty text still counts
        {"item \"a \\\"b\\\"\\tc\" 1", "", Words{"item", "\"a \"b\"\tc", "1"}},  // escapes
        {"WS_POPUP|WS_CAPTION", "|", Words{"WS_POPUP", "WS_CAPTION"}},
        {"WS_POPUP|WS_CAPTION", "", Words{"WS_POPUP|WS_CAPTION"}},  // '|' only where asked
        {"a\"b\"", "", Words{"a", "\"b"}},                          // a quote starts a word
        {"caption \"open", "", std::nullopt},                       // unclosed
        {"", "", Words{}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitResourceLine(c.Line, c.Separators), c.Expected) << c.Line;
    }
}

TEST(ResourceLexer, BlankLinesAndCommentsAreSkipped) {
    EXPECT_TRUE(IsResourceComment(""));
    EXPECT_TRUE(IsResourceComment(" \t\r"));
    EXPECT_TRUE(IsResourceComment("  # a comment"));
    // A # marks a comment only as the first character after blanks; further along it belongs to
    // the line.
    EXPECT_FALSE(IsResourceComment("dialog 1 2 3 4 # not one"));
}

}  // namespace
}  // namespace plat::detail
