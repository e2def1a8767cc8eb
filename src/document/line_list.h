#pragma once
// The document: its lines in file order, line 1 at index 0. The print job walks it.

#include "framework/collection.h"

#include <memory>

/// One line of the document. Text is a heap copy of exactly the line's length plus its NUL,
/// or null for an empty line; every reader takes a null Text as an empty line.
class LineItem {
public:
    explicit LineItem(const char* line);
    virtual ~LineItem();
    LineItem(const LineItem&) = delete;
    LineItem& operator=(const LineItem&) = delete;

    /// The text, or "" for an empty line.
    const char* TextOrEmpty() const { return Text ? Text.get() : ""; }
    /// True when a non-empty line could not get its copy (memory short).
    bool LostText() const { return lostText_; }

    std::unique_ptr<char[]> Text;

private:
    bool lostText_ = false;
};

/// Owns its items; at most fw::MaxListItems (16,380) of them.
class LineList : public fw::OwningList<LineItem> {
public:
    static constexpr int InitialRoom = 1000;
    static constexpr int GrowthStep = 500;

    LineList() : fw::OwningList<LineItem>(InitialRoom, GrowthStep) {}
};
