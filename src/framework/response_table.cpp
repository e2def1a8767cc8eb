/*
 * Finds the response for a key by searching one class's table after another, from the object's own
 * class to the root.
 */
#include "framework/response_table.h"

#include <algorithm>

namespace fw {

const Response* ResponseTable::Find(ResponseKey key) const {
    const auto found = std::find_if(Responses.begin(), Responses.end(),
                                    [key](const Response& response) { return response.Key == key; });
    // If a key is listed twice, the first entry wins.
    return found != Responses.end() ? &*found : nullptr;
}

const Response* ResponseTable::Lookup(ResponseKey key) const {
    for (const ResponseTable* table = this; table != nullptr; table = table->Base) {
        // The first hit ends the walk, so a class's entry hides its base's.
        if (const Response* response = table->Find(key)) {
            return response;
        }
    }
    return nullptr;
}

}  // namespace fw
