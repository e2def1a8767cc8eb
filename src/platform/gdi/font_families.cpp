#include "platform/gdi/font_families.h"

#include "platform/gdi/font_configuration.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

namespace plat::detail {

namespace {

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

/// How a name's language tag stands to the user's language, as fontconfig's own list ranks
/// a face's names: the same tag, the same language in another territory ("de-at", "de"), or
/// neither. A tag "und" (undetermined) matches nothing unless something follows "und-".
enum class LanguageFit { Other, SameLanguage, Same };

LanguageFit FitOf(std::string_view tag, std::string_view user) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    const auto ends = [](char c) { return c == '-' || c == '\0'; };
    const auto at = [](std::string_view text, std::size_t i) { return i < text.size() ? text[i] : '\0'; };
    bool undetermined =
        tag.size() >= 3 && lower(tag[0]) == 'u' && lower(tag[1]) == 'n' && lower(tag[2]) == 'd' && ends(at(tag, 3));
    LanguageFit fit = LanguageFit::Other;
    for (std::size_t i = 0;; ++i) {
        const char a = lower(at(tag, i));
        const char b = lower(at(user, i));
        if (a != b) {
            return !undetermined && ends(a) && ends(b) ? LanguageFit::SameLanguage : fit;
        }
        if (a == '\0') {
            return undetermined ? fit : LanguageFit::Same;
        }
        if (a == '-' && !undetermined) {
            fit = LanguageFit::SameLanguage;
        }
        if (undetermined && i == 3) {
            undetermined = false;
        }
    }
}

/// The user's first language as fontconfig normalizes it ("en" when the locale names none).
std::string UserLanguage() {
    std::string language = "en";
    FcStrSet* languages = FcGetDefaultLangs();
    if (languages == nullptr) {
        return language;
    }
    if (FcStrList* list = FcStrListCreate(languages); list != nullptr) {
        if (const FcChar8* first = FcStrListNext(list); first != nullptr) {
            language = reinterpret_cast<const char*>(first);
        }
        FcStrListDone(list);
    }
    FcStrSetDestroy(languages);
    return language;
}

/// The family name fontconfig's list shows first for a face: the one in the user's language,
/// else one in a territory of it, else the English one, else the face's first name.
const FcChar8* ListedFamilyName(const FcPattern* font, std::string_view language) {
    int sameLanguage = -1;
    int english = -1;
    FcChar8* tag = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILYLANG, i, &tag) == FcResultMatch; ++i) {
        const std::string_view name(reinterpret_cast<const char*>(tag));
        const LanguageFit fit = FitOf(name, language);
        if (fit == LanguageFit::Same) {
            sameLanguage = i;
            break;
        }
        if (fit == LanguageFit::SameLanguage && sameLanguage < 0) {
            sameLanguage = i;
        }
        if (english < 0 && FitOf(name, "en") == LanguageFit::Same) {
            english = i;
        }
    }
    const int index = sameLanguage > 0 ? sameLanguage : english > 0 ? english : 0;
    FcChar8* family = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, index, &family) != FcResultMatch) {
        FcPatternGetString(font, FC_FAMILY, 0, &family);
    }
    return family;
}

/// Adds a face to its family, keyed by the folded name, so that one family reported in two
/// spellings stays one.
void AddFace(std::map<QString, ScalableFamily>& families, const FcPattern* font, std::string_view language) {
    FcBool scalable = FcFalse;
    if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) != FcResultMatch || scalable != FcTrue) {
        return;
    }
    const FcChar8* family = ListedFamilyName(font, language);
    if (family == nullptr) {
        return;
    }
    // A face of pictures (colour bitmaps) has no outlines to print with.
    FcBool outline = FcTrue;
    FcBool color = FcFalse;
    if ((FcPatternGetBool(font, FC_OUTLINE, 0, &outline) == FcResultMatch && outline != FcTrue) ||
        (FcPatternGetBool(font, FC_COLOR, 0, &color) == FcResultMatch && color == FcTrue)) {
        return;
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

/// Every scalable family, read from the faces fontconfig holds in memory (its caches): no
/// face file is opened, and no list is built only to be read once.
std::vector<ScalableFamily> ReadInstalledFamilies() {
    if (!LoadFontConfiguration()) {
        return {};
    }
    const std::string language = UserLanguage();
    // Keyed by the folded name, so that one family reported in two spellings stays one.
    std::map<QString, ScalableFamily> families;
    for (FcSetName set : {FcSetSystem, FcSetApplication}) {
        const FcFontSet* fonts = FcConfigGetFonts(nullptr, set);
        for (int i = 0; fonts != nullptr && i < fonts->nfont; ++i) {
            AddFace(families, fonts->fonts[i], language);
        }
    }
    std::vector<ScalableFamily> list;
    list.reserve(families.size());
    for (auto& [key, family] : families) {
        std::sort(family.Styles.begin(), family.Styles.end(), [](FamilyStyle a, FamilyStyle b) {
            return std::tie(a.Weight, a.Italic) < std::tie(b.Weight, b.Italic);
        });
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
