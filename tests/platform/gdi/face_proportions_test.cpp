#include "platform/gdi/face_proportions.h"

#include "platform/gdi.h"
#include "platform/gdi/font_families.h"
#include "platform/gdi/fonts.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace plat;
using detail::kReferencePixels;
using detail::Proportions;

struct Style {
    QString Family;
    int Weight = FW_NORMAL;
    bool Italic = false;

    std::string Name() const {
        return Family.toStdString() + ", weight " + std::to_string(Weight) + (Italic ? ", italic" : "");
    }
};

/// Every style the font list offers of every installed family, and the four a listing
/// prints in (normal, bold, italic, bold italic).
std::vector<Style> EveryInstalledStyle() {
    std::vector<Style> styles;
    for (const detail::ScalableFamily& family : detail::ScalableFamilies()) {
        for (const detail::FamilyStyle& style : family.Styles) {
            styles.push_back({family.Name, style.Weight, style.Italic});
        }
        for (const int weight : {FW_NORMAL, FW_BOLD}) {
            for (const bool italic : {false, true}) {
                styles.push_back({family.Name, weight, italic});
            }
        }
    }
    return styles;
}

/// What Qt measures of the style, as the font code asked Qt before.
Proportions MeasuredByQt(const Style& style) {
    QFont font(style.Family);
    font.setPixelSize(kReferencePixels);
    font.setWeight(static_cast<QFont::Weight>(style.Weight));
    font.setItalic(style.Italic);
    font.setKerning(false);
    const QFontMetricsF metrics(font);
    const QString letters = QString::fromLatin1(detail::kAverageWidthLetters.data(),
                                                static_cast<qsizetype>(detail::kAverageWidthLetters.size()));
    Proportions p;
    p.ascent = metrics.ascent() / kReferencePixels;
    p.descent = metrics.descent() / kReferencePixels;
    p.leading = std::max(0.0, metrics.leading()) / kReferencePixels;
    p.averageWidth = metrics.horizontalAdvance(letters) / static_cast<double>(letters.size()) / kReferencePixels;
    p.maxWidth = metrics.maxWidth() / kReferencePixels;
    p.fixedPitch = QFontInfo(font).fixedPitch();
    return p;
}

LOGFONT TenPointsAt600Dpi(const Style& style) {
    LOGFONT font;
    font.lfHeight = 83;  // 10 pt at 600 dpi, as the font list offers it
    font.lfWeight = static_cast<std::int16_t>(style.Weight);
    font.lfItalic = style.Italic ? 1 : 0;
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", style.Family.toUtf8().constData());
    return font;
}

// Qt keeps its figures in 1/64 pixel; a Type 1 face read from its sfnt copy may sit on the
// other side of a whole pixel when the two bounding boxes differ by a few units.
constexpr double kLineTolerance = 1.0 / kReferencePixels;
constexpr double kWidthTolerance = 1.0 / 64 / kReferencePixels;

TEST(FaceFileProportions, AreQtsFiguresForEveryInstalledStyle) {
    int read = 0;
    for (const Style& style : EveryInstalledStyle()) {
        const std::optional<Proportions> fromFile =
            detail::FaceFileProportions(style.Family, style.Weight, style.Italic, kReferencePixels);
        if (!fromFile) {
            continue;  // measured by Qt, as before
        }
        ++read;
        SCOPED_TRACE(style.Name());
        const Proportions qt = MeasuredByQt(style);
        EXPECT_NEAR(fromFile->ascent, qt.ascent, kLineTolerance);
        EXPECT_NEAR(fromFile->descent, qt.descent, kLineTolerance);
        EXPECT_NEAR(fromFile->leading, qt.leading, kLineTolerance);
        EXPECT_NEAR(fromFile->averageWidth, qt.averageWidth, kWidthTolerance);
        EXPECT_NEAR(fromFile->maxWidth, qt.maxWidth, kLineTolerance);
        EXPECT_EQ(fromFile->fixedPitch, qt.fixedPitch);
    }
    EXPECT_GT(read, 0);
}

TEST(FaceFileProportions, GiveTheLayoutQtsFiguresGive) {
    for (const Style& style : EveryInstalledStyle()) {
        const std::optional<Proportions> fromFile =
            detail::FaceFileProportions(style.Family, style.Weight, style.Italic, kReferencePixels);
        if (!fromFile) {
            continue;
        }
        SCOPED_TRACE(style.Name());
        const LOGFONT font = TenPointsAt600Dpi(style);
        const TEXTMETRIC read = detail::MetricsOf(font, *fromFile, 600);
        const TEXTMETRIC measured = detail::MetricsOf(font, MeasuredByQt(style), 600);
        EXPECT_EQ(read.tmHeight, measured.tmHeight);
        EXPECT_EQ(read.tmAscent, measured.tmAscent);
        EXPECT_EQ(read.tmExternalLeading, measured.tmExternalLeading);
        EXPECT_EQ(read.tmAveCharWidth, measured.tmAveCharWidth);
        EXPECT_EQ(read.tmMaxCharWidth, measured.tmMaxCharWidth);
        EXPECT_EQ(read.tmPitchAndFamily, measured.tmPitchAndFamily);
    }
}

TEST(FaceFileProportions, ReadTheFacesOfTheProjectsOwnFonts) {
    // Installed by scripts/setup: an sfnt face, and URW faces that come as Type 1 files too.
    for (const char* family : {"DejaVu Sans Mono", "Liberation Serif", "Nimbus Mono PS", "C059"}) {
        for (const int weight : {FW_NORMAL, FW_BOLD}) {
            SCOPED_TRACE(family);
            EXPECT_TRUE(detail::FaceFileProportions(QString::fromLatin1(family), weight, false, kReferencePixels));
        }
    }
}

TEST(FaceFileProportions, LeaveToQtWhatNoFileOfTheFamilyHolds) {
    struct Case {
        const char* family;
        int pixels;
    };
    const Case cases[] = {
        {"No Such Family Anywhere", kReferencePixels},
        {"", kReferencePixels},
        {"DejaVu Sans Mono [PfEd]", kReferencePixels},  // a foundry Qt would weigh itself
        {"DejaVu Sans Mono", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        EXPECT_FALSE(detail::FaceFileProportions(QString::fromLatin1(c.family), FW_NORMAL, false, c.pixels));
    }
}

TEST(FaceFileProportions, LeaveToQtAFaceItHoldsOnlyInMemory) {
    // fonts-dejavu-core, installed by scripts/setup.
    QFile file(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(detail::FaceFileProportions(QStringLiteral("DejaVu Sans Mono"), FW_NORMAL, false, kReferencePixels));

    // The same face from memory takes the place of the file in Qt's database.
    const int added = QFontDatabase::addApplicationFontFromData(file.readAll());
    ASSERT_NE(added, -1);
    EXPECT_FALSE(detail::FaceFileProportions(QStringLiteral("DejaVu Sans Mono"), FW_NORMAL, false, kReferencePixels));
    QFontDatabase::removeApplicationFont(added);
}

}  // namespace
