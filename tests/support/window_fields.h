#pragma once
// The main window's setting fields by name, for tables of cases. The fields name values of
// the window's ListingSettings (references), which a pointer to member cannot reach.

#include "app/orb_window.h"

#include <cstdint>

namespace window_fields {

using Field = std::int16_t& (*)(OrbWindow&);

#define ORB_WINDOW_FIELD(name) \
    inline std::int16_t& name(OrbWindow& window) { return window.name; }
ORB_WINDOW_FIELD(MarginL)
ORB_WINDOW_FIELD(MarginT)
ORB_WINDOW_FIELD(MarginR)
ORB_WINDOW_FIELD(MarginB)
ORB_WINDOW_FIELD(ShowRuler)
ORB_WINDOW_FIELD(ShowFName)
ORB_WINDOW_FIELD(ShowDTStamp)
ORB_WINDOW_FIELD(ShowPageNum)
ORB_WINDOW_FIELD(ShowLineNum)
ORB_WINDOW_FIELD(UseCCB)
ORB_WINDOW_FIELD(WrapLines)
ORB_WINDOW_FIELD(TabSize)
#undef ORB_WINDOW_FIELD

}  // namespace window_fields
