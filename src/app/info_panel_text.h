#pragma once
// The texts of the main window's two information panels, made to fit their panels: the
// caller says whether a text fits, these functions pick what to show.

#include <cstdint>
#include <functional>
#include <string>

/// Whether text, drawn as the panel draws it, fits between the panel's borders.
using PanelFits = std::function<bool(const std::string& text)>;

/// A byte count as the counts panel writes it: up to seven digits as they are, else in three
/// digits and a unit, "9.5 MB", "61.0 MB", "977 MB", "2.0 GB" (1 MB is 2^20 bytes), moving on
/// to GB, TB, PB and EB from 1000 of a unit. A negative count (-1 for a file that could not
/// be opened) keeps its sign.
std::string ByteCountText(std::int64_t bytes);

/// "# of Lines:" and the line count, "  Bytes:" and the byte count, both right-aligned in
/// five columns. A text too
/// wide for the panel loses the second space of the gap, then the line count's padding.
std::string CountsPanelText(int lines, std::int64_t bytes, const PanelFits& fits);

/// "File: " and the path. A path too wide for the panel (or for the panel's text buffer of
/// maxBytes) loses leading folders, then leading characters of its name, behind an ellipsis:
/// "File: …/src/document/open_document.cpp". An "&" is doubled, so it shows as itself.
std::string FilePanelText(const char* path, std::size_t maxBytes, const PanelFits& fits);
