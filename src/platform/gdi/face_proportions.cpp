#include "platform/gdi/face_proportions.h"

#include "platform/gdi/font_families.h"

#include <QFile>
#include <QGuiApplication>

// Qt's font database says which file it would open for a font; only its private side does.
#include <qpa/qplatformintegration.h>
#include <QtGui/private/qfontdatabase_p.h>
#include <QtGui/private/qfreetypefontdatabase_p.h>
#include <QtGui/private/qguiapplication_p.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace plat::detail {
namespace {

// ---- Which file Qt would open ----

/// Qt's size slot for outlines that scale to any size.
constexpr unsigned short kSmoothlyScalable = 0xffff;

struct PickedFace {
    std::string Path;
    int Index = 0;
    bool FixedPitch = false;
};

/// How far a style is from the one asked for, weighed as Qt's font matching weighs it.
int StyleDistance(const QtFontStyle::Key& wanted, const QtFontStyle::Key& style) {
    int distance = std::abs((static_cast<int>(wanted.weight) - static_cast<int>(style.weight)) / 10);
    if (wanted.stretch != 0 && style.stretch != 0) {
        distance += std::abs(wanted.stretch - style.stretch);
    }
    if (wanted.style != style.style) {
        const bool bothSlanted = wanted.style != QFont::StyleNormal && style.style != QFont::StyleNormal;
        distance += bothSlanted ? 0x0001 : 0x1000;  // italic for oblique is nearly as good
    }
    return distance;
}

/// The face file Qt's font database picks for an outline font of the family at any size:
/// in each foundry the nearest style, then the first foundry whose style is the one asked
/// for, else the first foundry. None when Qt would not come to a plain file of that family.
std::optional<PickedFace> FaceQtPicks(const QString& familyName, int weight, bool italic) {
    if (QGuiApplication::instance() == nullptr || familyName.contains(QLatin1Char('['))) {
        return std::nullopt;
    }
    // The handles name files only in the FreeType-based databases (fontconfig's among them).
    const QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
    if (integration == nullptr || dynamic_cast<QFreeTypeFontDatabase*>(integration->fontDatabase()) == nullptr) {
        return std::nullopt;
    }
    QtFontStyle::Key wanted;
    wanted.style = italic ? QFont::StyleItalic : QFont::StyleNormal;
    wanted.weight = static_cast<unsigned>(std::clamp(weight, 1, 1000)) & 0x3ffu;
    wanted.stretch = QFont::Unstretched;  // Qt prefers the family's normal width

    // Qt guards its database with a lock of its own; fonts are only asked for on the
    // program's one thread.
    QFontDatabasePrivate* database = QFontDatabasePrivate::ensureFontDatabase();
    QtFontFamily* family = nullptr;
    for (int i = 0; i < database->count; ++i) {
        if (database->families[i]->matchesFamilyName(familyName)) {
            if (family != nullptr) {
                return std::nullopt;  // also another family's alias: Qt weighs both
            }
            family = database->families[i];
        }
    }
    if (family == nullptr) {
        return std::nullopt;
    }
    family->ensurePopulated();

    QtFontStyle* picked = nullptr;
    bool pickedIsExact = false;
    for (int f = 0; f < family->count && !pickedIsExact; ++f) {
        const QtFontFoundry* foundry = family->foundries[f];
        QtFontStyle* nearest = nullptr;
        int nearestDistance = 0xffff;
        for (int s = 0; s < foundry->count; ++s) {
            if (const int distance = StyleDistance(wanted, foundry->styles[s]->key); distance < nearestDistance) {
                nearest = foundry->styles[s];
                nearestDistance = distance;
            }
        }
        if (nearest == nullptr || !nearest->smoothScalable) {
            return std::nullopt;  // Qt would weigh bitmap sizes
        }
        if (picked == nullptr || nearest->key == wanted) {
            picked = nearest;
            pickedIsExact = nearest->key == wanted;
        }
    }
    if (picked == nullptr) {
        return std::nullopt;
    }
    // A narrow or wide style would be stretched to the normal width when asked for none.
    if (picked->key.stretch != 0 && picked->key.stretch != QFont::Unstretched) {
        return std::nullopt;
    }
    const QtFontSize* size = picked->pixelSize(kSmoothlyScalable);
    const auto* file = size != nullptr ? static_cast<const FontFile*>(size->handle) : nullptr;
    if (file == nullptr || file->fileName.isEmpty()) {
        return std::nullopt;
    }
    return PickedFace{QFile::encodeName(file->fileName).toStdString(), file->indexValue, family->fixedPitch};
}

// ---- FreeType ----

struct LibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FacePtr = std::unique_ptr<FT_FaceRec_, FaceDeleter>;

FT_Library Library() {
    static const std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library = [] {
        FT_Library made = nullptr;
        return std::unique_ptr<FT_LibraryRec_, LibraryDeleter>(FT_Init_FreeType(&made) == 0 ? made : nullptr);
    }();
    return library.get();
}

/// The face at the reference size, as Qt's engine sizes it; null when it cannot be read
/// the way Qt's engine reads it.
FacePtr OpenScaledFace(const std::string& path, int index, int pixels) {
    FT_Library library = Library();
    FT_Face opened = nullptr;
    if (library == nullptr || FT_New_Face(library, path.c_str(), index, &opened) != 0) {
        return nullptr;
    }
    FacePtr face(opened);
    const bool scalable = (face->face_flags & FT_FACE_FLAG_SCALABLE) != 0;
    const bool variable = (face->face_flags & FT_FACE_FLAG_MULTIPLE_MASTERS) != 0;
    const FT_F26Dot6 size = static_cast<FT_F26Dot6>(pixels) * 64;
    if (!scalable || variable || face->units_per_EM == 0 || FT_Set_Char_Size(face.get(), size, size, 0, 0) != 0) {
        return nullptr;
    }
    // Qt looks letters up in the Unicode map; beside a symbol map it looks elsewhere too.
    if (face->charmap == nullptr || face->charmap->encoding != FT_ENCODING_UNICODE) {
        return nullptr;
    }
    for (int i = 0; i < face->num_charmaps; ++i) {
        const FT_Encoding encoding = face->charmaps[i]->encoding;
        if (encoding == FT_ENCODING_MS_SYMBOL || encoding == FT_ENCODING_ADOBE_CUSTOM) {
            return nullptr;
        }
    }
    return face;
}

bool HasTable(FT_Face face, FT_ULong tag) {
    FT_ULong length = 0;
    return FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0 && length > 0;
}

/// 26.6 pixels as a double.
double Pixels(FT_Pos value) { return static_cast<double>(value) / 64.0; }

/// Font units at the face's scale, to the 1/64 pixel Qt keeps.
double ScaledUnits(FT_Long units, FT_Fixed scale) { return std::round(Pixels(FT_MulFix(units, scale)) * 64.0) / 64.0; }

// Whole pixels of 26.6 values, as FreeType rounds its scaled figures.
FT_Pos FloorPixel(FT_Pos value) { return value - (value % 64 + 64) % 64; }
FT_Pos CeilPixel(FT_Pos value) { return FloorPixel(value + 63); }
FT_Pos RoundPixel(FT_Pos value) { return FloorPixel(value + 32); }

/// The mean advance of the letters in pixels, each as Qt's engine takes it under slight or
/// no hinting (fontconfig's default): the unhinted linear advance cut to 1/64 pixel. Under
/// full hinting Qt rounds each to the pixel, a mean less than 1/5000 em away. None when a
/// letter has no glyph, which Qt would then take from another face.
std::optional<double> AverageLetterAdvance(FT_Face face) {
    FT_Pos sum = 0;
    for (const char letter : kAverageWidthLetters) {
        const FT_UInt glyph = FT_Get_Char_Index(face, static_cast<FT_ULong>(static_cast<unsigned char>(letter)));
        FT_Fixed units = 0;
        if (glyph == 0 || FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &units) != 0) {
            return std::nullopt;
        }
        sum += FT_MulDiv(units, face->size->metrics.x_scale, 64) >> 10;
    }
    return Pixels(sum) / static_cast<double>(kAverageWidthLetters.size());
}

/// The vertical figures and widest advance of a face, in pixels at its size.
struct LineFigures {
    double ascent = 0;
    double descent = 0;
    double leading = 0;
    double maxAdvance = 0;
};

/// FreeType's own figures at the face's size, whole pixels: a face without sfnt tables (Type 1)
/// keeps them.
LineFigures ScaledLineFigures(FT_Face face) {
    const FT_Size_Metrics& size = face->size->metrics;
    return LineFigures{Pixels(size.ascender), Pixels(-size.descender),
                       Pixels(size.height - size.ascender + size.descender), Pixels(size.max_advance)};
}

/// A face in sfnt tables: the horizontal header's ascender, descender and line gap, then
/// the OS/2 table's typographic figures when it asks for them, else its Windows ascent
/// and descent with the line gap kept.
std::optional<LineFigures> SfntLineFigures(FT_Face face) {
    // Qt takes a face with bitmap strikes from FreeType's rounded figures instead.
    if (HasTable(face, TTAG_EBLC) || HasTable(face, TTAG_CBLC) || HasTable(face, TTAG_bdat)) {
        return std::nullopt;
    }
    LineFigures figures = ScaledLineFigures(face);
    const FT_Fixed scale = face->size->metrics.y_scale;
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    if (hhea != nullptr && (hhea->Ascender != 0 || hhea->Descender != 0)) {
        figures.ascent = ScaledUnits(hhea->Ascender, scale);
        figures.descent = -ScaledUnits(hhea->Descender, scale);
        figures.leading = ScaledUnits(hhea->Line_Gap, scale);
    }
    constexpr FT_UShort kUseTypoMetrics = 0x80;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 != nullptr && os2->version != 0xFFFF) {
        if ((os2->fsSelection & kUseTypoMetrics) != 0) {
            if (os2->sTypoAscender != 0 || os2->sTypoDescender != 0) {
                figures.ascent = ScaledUnits(os2->sTypoAscender, scale);
                figures.descent = -ScaledUnits(os2->sTypoDescender, scale);
                figures.leading = ScaledUnits(os2->sTypoLineGap, scale);
            }
        } else if (os2->usWinAscent != 0 || os2->usWinDescent != 0) {
            figures.ascent = ScaledUnits(os2->usWinAscent, scale);
            figures.descent = ScaledUnits(os2->usWinDescent, scale);
        }
    }
    return figures;
}

/// The em of a Type 1 face as its font matrix nearly always has it.
constexpr FT_UShort kType1UnitsPerEm = 1000;

/// A Type 1 face's figures from an sfnt copy of it: FreeType makes a Type 1 face's ascender
/// and descender of its bounding box and its height of the box or 1.2 em, whichever is
/// taller, then rounds them to whole pixels as below. The box, the widths and so the
/// widest advance are the copy's.
LineFigures Type1LineFiguresFromCopy(FT_Face copy) {
    const FT_Size_Metrics& size = copy->size->metrics;
    const FT_Long ascender = copy->bbox.yMax;
    const FT_Long descender = copy->bbox.yMin;
    const FT_Long height = std::max<FT_Long>(copy->units_per_EM * 12 / 10, ascender - descender);
    const FT_Pos scaledAscender = CeilPixel(FT_MulFix(ascender, size.y_scale));
    const FT_Pos scaledDescender = FloorPixel(FT_MulFix(descender, size.y_scale));
    const FT_Pos scaledHeight = RoundPixel(FT_MulFix(height, size.y_scale));
    return LineFigures{Pixels(scaledAscender), Pixels(-scaledDescender),
                       Pixels(scaledHeight - scaledAscender + scaledDescender),
                       Pixels(RoundPixel(FT_MulFix(copy->max_advance_width, size.x_scale)))};
}

}  // namespace

std::optional<Proportions> FaceFileProportions(const QString& family, int weight, bool italic, int pixels) {
    if (pixels <= 0) {
        return std::nullopt;
    }
    const std::optional<PickedFace> picked = FaceQtPicks(family, weight, italic);
    if (!picked) {
        return std::nullopt;
    }
    // A Type 1 file takes FreeType many times longer to open than an sfnt copy of it.
    FacePtr face;
    std::optional<LineFigures> figures;
    const FaceFile* listed = FindFaceFile(picked->Path, picked->Index);
    if (const FaceFile* copy = listed != nullptr && !listed->Sfnt ? SfntCopyOf(*listed) : nullptr; copy != nullptr) {
        face = OpenScaledFace(copy->Path, copy->Index, pixels);
        // A copy on another grid than the Type 1 face's 1000 units would round elsewhere.
        if (face != nullptr && face->units_per_EM != kType1UnitsPerEm) {
            face.reset();
        }
        if (face != nullptr) {
            figures = Type1LineFiguresFromCopy(face.get());
        }
    }
    if (face == nullptr) {
        face = OpenScaledFace(picked->Path, picked->Index, pixels);
        if (face == nullptr) {
            return std::nullopt;
        }
        figures =
            (face->face_flags & FT_FACE_FLAG_SFNT) != 0 ? SfntLineFigures(face.get()) : ScaledLineFigures(face.get());
    }
    const std::optional<double> average = figures ? AverageLetterAdvance(face.get()) : std::nullopt;
    if (!average) {
        return std::nullopt;
    }
    const double perPixel = 1.0 / pixels;
    Proportions p;
    p.ascent = figures->ascent * perPixel;
    p.descent = figures->descent * perPixel;
    p.leading = std::max(0.0, figures->leading) * perPixel;
    p.averageWidth = *average * perPixel;
    p.maxWidth = figures->maxAdvance * perPixel;
    p.fixedPitch = picked->FixedPitch;
    return p;
}

}  // namespace plat::detail
