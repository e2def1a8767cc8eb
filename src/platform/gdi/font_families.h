#pragma once
// The installed typefaces as fontconfig names them, the names every other program shows.
// Private to gdi/.

#include <QString>

#include <string>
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
    std::vector<FamilyStyle> Styles;  // distinct, as fontconfig lists them
};

/// Every scalable family once, in name order. Read once per process.
const std::vector<ScalableFamily>& ScalableFamilies();

/// The family of that name (letter case aside), or null.
const ScalableFamily* FindScalableFamily(const QString& name);

/// One file of an installed face, as fontconfig lists it.
struct FaceFile {
    std::string Path;
    int Index = 0;  // of the face inside a collection file
    std::string PostScriptName;
    /// TrueType or CFF outlines in sfnt tables, which FreeType opens in a fraction of the
    /// time a Type 1 file takes.
    bool Sfnt = false;
    bool operator==(const FaceFile&) const = default;
};

/// The face fontconfig lists at that path and index, or null.
const FaceFile* FindFaceFile(const std::string& path, int index);

/// An sfnt file holding the same face (the same PostScript name) as the file given, or
/// null: the cheap copy to read the design figures of a Type 1 face from.
const FaceFile* SfntCopyOf(const FaceFile& file);

/// "DejaVu Sans Mono [PfEd]" -> "DejaVu Sans Mono": the foundry suffix Qt adds to a family
/// that several foundries provide. A name without one comes back as it is.
QString WithoutFoundry(const QString& name);

}  // namespace plat::detail
