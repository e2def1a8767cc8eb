/*
 * Appends values in PDF spelling to a string the caller owns, so operands and operators can
 * collect in one buffer. Colours and paths pass through AppendNumbers() to AppendNumber(), which
 * alone does the rounding, limiting and trimming of zeros. TextString() stands apart and returns a
 * new string.
 */
#include "platform/printers/pdf_syntax.h"

#include <QColor>
#include <QPainterPath>
#include <QString>

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>

namespace plat::detail {

void AppendNumber(std::string& out, double value, int decimals) {
    // A caller that hands over what no page can hold has gone wrong; the file stays readable.
    assert(std::isfinite(value) && std::abs(value) <= LargestNumber && "a number no PDF reader takes");
    if (!std::isfinite(value)) {
        value = std::isnan(value) ? 0.0 : std::copysign(LargestNumber, value);
    }
    // With at most six decimals the scaled value stays within 1e15, which fits a long long.
    value = std::clamp(value, -LargestNumber, LargestNumber);
    static constexpr double Scales[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    // The places written are the places scaled: more than six would misplace the point.
    decimals = std::clamp(decimals, 0, 6);
    const double scale = Scales[decimals];
    // Working on the rounded integer settles the sign too: -0.001 at two decimals becomes 0 and is
    // written "0", not "-0".
    long long scaled = std::llround(value * scale);
    if (scaled < 0) {
        out += '-';
        scaled = -scaled;
    }
    const auto unit = static_cast<long long>(scale);
    char digits[24];
    const auto whole = std::to_chars(digits, digits + sizeof digits, scaled / unit);
    out.append(digits, whole.ptr);
    long long fraction = scaled % unit;
    if (fraction == 0) {
        return;
    }
    int places = decimals;
    // Ends because fraction is not zero here: 50 at two places becomes 5 at one, giving ".5".
    while (fraction % 10 == 0) {
        fraction /= 10;
        --places;
    }
    char text[8];
    const auto end = std::to_chars(text, text + sizeof text, fraction);
    out += '.';
    // The integer has lost its leading zeros, so they are put back: 3.05 leaves fraction 5 with
    // two places, one digit and thus one "0".
    out.append(static_cast<std::size_t>(places - (end.ptr - text)), '0');
    out.append(text, end.ptr);
}

void AppendNumbers(std::string& out, std::initializer_list<double> values, int decimals) {
    for (const double value : values) {
        AppendNumber(out, value, decimals);
        out += ' ';
    }
}

void AppendColor(std::string& out, const QColor& color) {
    AppendNumbers(out, {color.redF(), color.greenF(), color.blueF()}, 3);
}

void AppendPath(std::string& out, const QPainterPath& path) {
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            AppendNumbers(out, {e.x, e.y});
            out += "m\n";
            break;
        case QPainterPath::LineToElement:
            AppendNumbers(out, {e.x, e.y});
            out += "l\n";
            break;
        case QPainterPath::CurveToElement: {
            // Qt stores a cubic curve as three elements: this one holds the first control point,
            // the next two the second control point and the end.
            const QPainterPath::Element& second = path.elementAt(i + 1);
            const QPainterPath::Element& end = path.elementAt(i + 2);
            AppendNumbers(out, {e.x, e.y, second.x, second.y, end.x, end.y});
            out += "c\n";
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement: break;  // taken with its curve
        }
    }
}

// Writes each UTF-16 unit as four hex digits, highest first, so "A" gives <FEFF0041>. Hex needs no
// escaping, and a surrogate pair simply takes eight digits.
std::string TextString(const QString& text) {
    std::string out = "<FEFF";
    static constexpr char Digits[] = "0123456789ABCDEF";
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        for (int shift = 12; shift >= 0; shift -= 4) {
            out += Digits[(code >> shift) & 0xF];
        }
    }
    return out + ">";
}

}  // namespace plat::detail
