/*
 * Turns drawing values into the text fields of log lines. PenText and BrushText build on
 * ColorText, and FontLine on QuotedText. BrushText is the one that reads shared state, looking its
 * handle up in the ObjectTable; the others work from their arguments.
 */
#include "platform/gdi/record_lines.h"

#include "platform/gdi/context.h"

#include <cstdio>
#include <cstring>

namespace plat::detail {

std::string QuotedText(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    std::string out = "\"";
    out.reserve(static_cast<std::size_t>(utf8.size()) + 2);
    for (const char ch : utf8) {
        // Escaping byte by byte cannot split a character: the bytes of a multi-byte UTF-8 sequence
        // are 0x80 or above, so none equals a quote or backslash.
        if (ch == '"' || ch == '\\') {
            out += '\\';
        }
        out += ch;
    }
    out += '"';
    return out;
}

std::string ColorText(COLORREF color) {
    // Room for '#', six hex digits and the NUL; red 255, green 128, blue 0 gives #ff8000.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", GetRValue(color), GetGValue(color), GetBValue(color));
    return text;
}

std::string PenText(const PenData& pen) {
    const char* style = "SOLID";
    switch (pen.Style) {
    case PS_NULL: return "NULL";
    case PS_DASH: style = "DASH"; break;
    case PS_DOT: style = "DOT"; break;
    default: break;
    }
    return std::string(style) + " " + std::to_string(pen.Width) + " " + ColorText(pen.Color);
}

std::string BrushText(HBRUSH brush) {
    // System colour brushes are told by value before the table is asked: handle 6 gives SYSCOLOR
    // 5.
    if (brush.Value > 0 && brush.Value < StockBase) {
        return "SYSCOLOR " + std::to_string(brush.Value - 1);
    }
    const BrushData* data = ObjectTable::Instance().FindAs<BrushData>(brush);
    if (data == nullptr) {
        return "NONE";
    }
    switch (data->Kind) {
    case BrushData::Kind::Solid: return "SOLID " + ColorText(data->Color);
    case BrushData::Kind::Pattern:
        return "PATTERN " + std::to_string(data->Pattern.width()) + "x" + std::to_string(data->Pattern.height());
    case BrushData::Kind::Null: return "NULL";
    }
    return "NONE";
}

std::string FontLine(const LOGFONT& font) {
    // strnlen stops at the end of the array, so a face name that fills it without a NUL is not
    // overrun.
    const std::string_view face(font.lfFaceName, strnlen(font.lfFaceName, sizeof font.lfFaceName));
    return "SELECTFONT " + QuotedText(QString::fromUtf8(face.data(), static_cast<qsizetype>(face.size()))) + " " +
           std::to_string(font.lfHeight) + " " + std::to_string(font.lfWeight) + " " +
           std::to_string(static_cast<int>(font.lfItalic));
}

}  // namespace plat::detail
