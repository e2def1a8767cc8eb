/*
 * Cuts one line of resource text into words in a single left-to-right pass and tells a parser
 * which lines it can skip. Quoted texts carry their opening quote mark into the result, which is
 * how IsQuotedWord later tells them from bare words.
 */
#include "platform/user/resource_lexer.h"

namespace plat::detail {

std::optional<std::vector<std::string>> SplitResourceLine(std::string_view line, std::string_view separators) {
    const auto separates = [separators](char c) {
        return c == ' ' || c == '\t' || c == '\r' || separators.find(c) != std::string_view::npos;
    };
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (separates(c)) {
            ++i;
        } else if (c == '"') {
            std::string text = "\"";
            ++i;
            bool closed = false;
            while (i < line.size() && !closed) {
                const char d = line[i++];
                // A backslash that ends the line has nothing to escape: it is added as text, and
                // the line then fails as unclosed.
                if (d == '\\' && i < line.size()) {
                    const char escaped = line[i++];
                    text += escaped == 't' ? '\t' : escaped;
                } else if (d == '"') {
                    closed = true;
                } else {
                    text += d;
                }
            }
            if (!closed) {
                return std::nullopt;
            }
            words.push_back(std::move(text));
        } else {
            const std::size_t start = i;
            // A quote mark ends a bare word even without a blank, so ab"cd" gives ab and "cd.
            while (i < line.size() && !separates(line[i]) && line[i] != '"') {
                ++i;
            }
            words.emplace_back(line.substr(start, i - start));
        }
    }
    return words;
}

bool IsResourceComment(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t\r");
    return first == std::string_view::npos || line[first] == '#';
}

}  // namespace plat::detail
