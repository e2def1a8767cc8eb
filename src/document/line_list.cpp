/*
 * Copies one line's bytes to the heap, leaving Text null both for empty input and, with lostText_
 * set, when allocation fails.
 */
#include "document/line_list.h"

#include "framework/allocation.h"

#include <cstring>

LineItem::LineItem(const char* line) {
    const std::size_t length = line != nullptr ? std::strlen(line) : 0;
    if (length == 0) {
        return;
    }
    Text = fw::TryMake<char[]>(length + 1);
    if (!Text) {
        lostText_ = true;
        return;
    }
    std::memcpy(Text.get(), line, length + 1);
}

LineItem::~LineItem() = default;
