#include "platform/gdi/font_families.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>
#include <memory>

namespace plat::detail {

namespace {

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* set) const { FcObjectSetDestroy(set); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};

FamilyStyle StyleOf(const FcPattern* font) {
    FamilyStyle style;
    int weight = FC_WEIGHT_REGULAR;
    if (FcPatternGetInteger(font, FC_WEIGHT, 0, &weight) == FcResultMatch) {
        style.Weight = std::clamp(FcWeightToOpenType(weight), 1, 1000);
    }
    int slant = FC_SLANT_ROMAN;
    style.Italic = FcPatternGetInteger(font, FC_SLANT, 0, &slant) == FcResultMatch && slant != FC_SLANT_ROMAN;
    return style;
}

/// Every scalable family, from fontconfig's list alone: no face file is opened.
std::vector<ScalableFamily> ReadInstalledFamilies() {
    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
        FcObjectSetBuild(FC_FAMILY, FC_SCALABLE, FC_OUTLINE, FC_COLOR, FC_SPACING, FC_WEIGHT, FC_SLANT, nullptr));
    if (!pattern || !objects) {
        return {};
    }
    std::unique_ptr<FcFontSet, FontSetDeleter> fonts(FcFontList(nullptr, pattern.get(), objects.get()));
    if (!fonts) {
        return {};
    }
    // Keyed by the folded name, so that one family reported in two spellings stays one.
    std::map<QString, ScalableFamily> families;
    for (int i = 0; i < fonts->nfont; ++i) {
        const FcPattern* font = fonts->fonts[i];
        FcBool scalable = FcFalse;
        FcChar8* family = nullptr;
        // Index 0 is the family's own name; further ones are translations and aliases.
        if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) != FcResultMatch || scalable != FcTrue ||
            FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch || family == nullptr) {
            continue;
        }
        // A face of pictures (colour bitmaps) has no outlines to print with.
        FcBool outline = FcTrue;
        FcBool color = FcFalse;
        if ((FcPatternGetBool(font, FC_OUTLINE, 0, &outline) == FcResultMatch && outline != FcTrue) ||
            (FcPatternGetBool(font, FC_COLOR, 0, &color) == FcResultMatch && color == FcTrue)) {
            continue;
        }
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(family));
        ScalableFamily& entry = families[name.toCaseFolded()];
        if (entry.Name.isEmpty()) {
            entry.Name = name;
        }
        int spacing = FC_PROPORTIONAL;
        if (FcPatternGetInteger(font, FC_SPACING, 0, &spacing) == FcResultMatch && spacing >= FC_MONO) {
            entry.FixedPitch = true;
        }
        const FamilyStyle style = StyleOf(font);
        if (std::find(entry.Styles.begin(), entry.Styles.end(), style) == entry.Styles.end()) {
            entry.Styles.push_back(style);
        }
    }
    std::vector<ScalableFamily> list;
    list.reserve(families.size());
    for (auto& [key, family] : families) {
        list.push_back(std::move(family));
    }
    std::sort(list.begin(), list.end(), [](const ScalableFamily& a, const ScalableFamily& b) {
        return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0;
    });
    return list;
}

}  // namespace

const std::vector<ScalableFamily>& ScalableFamilies() {
    static const std::vector<ScalableFamily> families = ReadInstalledFamilies();
    return families;
}

const ScalableFamily* FindScalableFamily(const QString& name) {
    for (const ScalableFamily& family : ScalableFamilies()) {
        if (family.Name.compare(name, Qt::CaseInsensitive) == 0) {
            return &family;
        }
    }
    return nullptr;
}

QString WithoutFoundry(const QString& name) {
    const qsizetype open = name.lastIndexOf(QLatin1String(" ["));
    if (open <= 0 || !name.endsWith(QLatin1Char(']'))) {
        return name;
    }
    return name.left(open);
}

}  // namespace plat::detail
