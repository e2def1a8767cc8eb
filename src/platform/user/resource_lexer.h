#pragma once
// The words of one line of the program's resource texts (dialog templates, menus), shared by
// their parsers.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat::detail {

/// Splits line into words at blanks and at any of separators. A quoted text is one word and
/// keeps its opening quote mark in front, so that an empty text still counts; in it, a
/// backslash takes the next character as it is ("\t" is a tab). Nothing when a quoted text
/// does not close.
std::optional<std::vector<std::string>> SplitResourceLine(std::string_view line, std::string_view separators = {});

/// Whether a word came from a quoted text; its text is word.substr(1).
inline bool IsQuotedWord(const std::string& word) { return !word.empty() && word.front() == '"'; }

/// True for a blank line or a comment ('#' first).
bool IsResourceComment(std::string_view line);

}  // namespace plat::detail
