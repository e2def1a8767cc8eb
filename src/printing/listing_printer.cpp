#include "printing/listing_printer.h"

#include <cstring>

ListingPrinter::ListingPrinter() = default;

ListingPrinter::~ListingPrinter() = default;

bool ListingPrinter::SetHeaderFileName(const char* text) {
    const std::size_t length = std::strlen(text);
    const std::size_t count = length < HeaderFileNameSize ? length : HeaderFileNameSize - 1;
    std::memcpy(HeaderFileName, text, count);
    HeaderFileName[count] = '\0';
    return true;
}
