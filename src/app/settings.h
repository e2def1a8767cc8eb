#pragma once
// The records through which the dialogs and the page header exchange the page settings with
// the main window (OrbWindow::GetMargins/SetMargins, GetPageFormat/SetPageFormat).

#include <cstddef>
#include <cstdint>

/// Header and footer buffers: at most 132 characters and the terminating NUL.
inline constexpr std::size_t PageTextSize = 133;

/// Margins in hundredths of an inch.
struct PageMargins {
    std::int16_t MarginL = 0;
    std::int16_t MarginT = 0;
    std::int16_t MarginR = 0;
    std::int16_t MarginB = 0;
};

/// What each page carries besides the text; flags are 1 on, 0 off.
struct PageFormat {
    std::int16_t ShowRuler = 0;
    std::int16_t ShowFName = 0;
    std::int16_t ShowDTStamp = 0;
    std::int16_t ShowPageNum = 0;
    std::int16_t ShowLineNum = 0;
    std::int16_t UseCCB = 0;
    char Header[PageTextSize] = {};
    char Footer[PageTextSize] = {};
    std::int16_t WrapLines = 1;
};
