#pragma once
// The installed typefaces as fontconfig names them, the names every other program shows.
// Private to gdi/.

#include <QString>

#include <vector>

namespace plat::detail {

/// One face of a family: its weight on the 1-1000 scale of LOGFONT and whether it slants.
struct FamilyStyle {
    int Weight = 400;
    bool Italic = false;
    bool operator==(const FamilyStyle&) const = default;
};

/// One family with outlines, under the first (untranslated) name fontconfig gives it.
struct ScalableFamily {
    QString Name;
    bool FixedPitch = false;
    std::vector<FamilyStyle> Styles;  // distinct, lightest first, upright before italic
};

/// Every scalable family once, in name order. Read once per process.
const std::vector<ScalableFamily>& ScalableFamilies();

/// The family of that name (letter case aside), or null.
const ScalableFamily* FindScalableFamily(const QString& name);

/// "DejaVu Sans Mono [PfEd]" -> "DejaVu Sans Mono": the foundry suffix Qt adds to a family
/// that several foundries provide. A name without one comes back as it is.
QString WithoutFoundry(const QString& name);

}  // namespace plat::detail
