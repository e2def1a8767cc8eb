/*
 * Checks fonts as a caller of the GDI functions sees them: text metrics, stock fonts, face lookup,
 * text extents and enumeration. Metric and extent tests select a font through a context object
 * that holds it for the length of the check, then read back what the device context reports.
 * Enumeration tests hand a record to the callback through its LPARAM and inspect what was
 * gathered. Tests that need specially named faces write a private fontconfig setup and start this
 * same program again for one test; an environment marker tells that child to do the checks instead
 * of starting another child.
 */
#include "platform/gdi.h"

#include "platform/qt_gdi.h"
#include "platform/recording.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace plat;

// Builds the request that the tests hand to CreateFontIndirect. The pitch byte also takes family
// bits, as in FIXED_PITCH | FF_MODERN. snprintf cuts a face name that is too long and terminates
// it, so a test that wants an unterminated name must overwrite lfFaceName afterwards.
LOGFONT Font(const char* face, int height, int weight = FW_NORMAL, BYTE italic = 0, BYTE pitch = DEFAULT_PITCH) {
    LOGFONT font;
    font.lfHeight = static_cast<std::int16_t>(height);
    font.lfWeight = static_cast<std::int16_t>(weight);
    font.lfItalic = italic;
    font.lfPitchAndFamily = pitch;
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", face);
    return font;
}

/// A memory context with one font selected for its lifetime.
class FontContext {
public:
    // The members are initialised in the order they are declared, the context first and then the
    // font, so both exist when the body selects one into the other.
    explicit FontContext(const LOGFONT& font) : dc_(CreateCompatibleDC(HDC())), font_(CreateFontIndirect(&font)) {
        SelectObject(dc_, font_);
    }
    explicit FontContext(int stock) : dc_(CreateCompatibleDC(HDC())) { SelectObject(dc_, GetStockFont(stock)); }
    ~FontContext() {
        // The context goes first: GDI does not allow a font to be deleted while a device context
        // still has it selected.
        DeleteDC(dc_);
        if (font_) {
            DeleteObject(font_);
        }
    }
    HDC Dc() const { return dc_; }
    // Returns a copy, so a test can call this on a temporary context and keep the figures after
    // the context and its font are gone.
    TEXTMETRIC Metrics() const {
        TEXTMETRIC tm;
        GetTextMetrics(dc_, &tm);
        return tm;
    }
    std::string Face() const {
        char face[LF_FACESIZE];
        GetTextFace(dc_, sizeof face, face);
        return face;
    }

private:
    HDC dc_;
    HFONT font_;
};

// Ascent and descent must add up to the height with no pixel lost: at height 17, rounding each
// part by itself could give 16 or 18. The sizes run from very small to large, with odd ones among
// them, to catch such rounding.
TEST(TextMetrics, PositiveHeightIsTheCellHeightExactly) {
    for (const char* face : {"DejaVu Sans Mono", "DejaVu Sans", "Liberation Serif"}) {
        for (const int height : {8, 12, 17, 23, 100}) {
            const TEXTMETRIC tm = FontContext(Font(face, height)).Metrics();
            EXPECT_EQ(tm.tmHeight, height) << face;
            EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight) << face << " " << height;
            EXPECT_GT(tm.tmAscent, tm.tmDescent) << face << " " << height;
            EXPECT_GT(tm.tmAveCharWidth, 0) << face << " " << height;
            EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth) << face << " " << height;
        }
    }
}

TEST(TextMetrics, NegativeHeightIsTheCharacterHeight) {
    const TEXTMETRIC tm = FontContext(Font("DejaVu Sans", -40)).Metrics();
    // A negative height asks for the character height, which is the cell without its internal
    // leading. For -40 the difference must therefore be 40, give or take one pixel of rounding,
    // and the whole cell must be taller than 40.
    EXPECT_NEAR(tm.tmHeight - tm.tmInternalLeading, 40, 1);
    EXPECT_GT(tm.tmHeight, 40);
    const TEXTMETRIC standard = FontContext(Font("DejaVu Sans", 0)).Metrics();
    EXPECT_EQ(standard.tmHeight, 16) << "height 0 is the default size";
}

TEST(TextMetrics, ReportWeightSlantPitchAndCharacterSet) {
    const TEXTMETRIC bold = FontContext(Font("DejaVu Sans", 20, FW_BOLD, 1)).Metrics();
    EXPECT_EQ(bold.tmWeight, FW_BOLD);
    EXPECT_EQ(bold.tmItalic, 1);
    // The low two bits of tmPitchAndFamily hold the pitch and the rest the family, so the mask is
    // needed before comparing.
    EXPECT_EQ(bold.tmPitchAndFamily & 0x03, VARIABLE_PITCH);
    const TEXTMETRIC oem = FontContext(OEM_FIXED_FONT).Metrics();
    EXPECT_EQ(oem.tmCharSet, OEM_CHARSET);
    EXPECT_EQ(oem.tmPitchAndFamily & 0x03, FIXED_PITCH);
    EXPECT_EQ(oem.tmAveCharWidth, oem.tmMaxCharWidth);
    EXPECT_GE(oem.tmHeight, 12);
    EXPECT_LE(oem.tmHeight, 14);
}

TEST(StockFonts, SystemFontIsProportionalAndOemFontIsAMonospacedFace) {
    FontContext system(SYSTEM_FONT);
    EXPECT_EQ(system.Face(), "DejaVu Sans");
    EXPECT_EQ(system.Metrics().tmHeight, 16);
    // Four narrow letters against four wide ones tell the pitch from the drawn widths alone: less
    // in a proportional face, equal in a monospaced one. The low word of the extent is the width.
    EXPECT_LT(LOWORD(GetTextExtent(system.Dc(), "iiii", 4)), LOWORD(GetTextExtent(system.Dc(), "WWWW", 4)));
    FontContext oem(OEM_FIXED_FONT);
    EXPECT_EQ(oem.Face(), "DejaVu Sans Mono");
    EXPECT_EQ(LOWORD(GetTextExtent(oem.Dc(), "iiii", 4)), LOWORD(GetTextExtent(oem.Dc(), "WWWW", 4)));
    // QFontInfo describes the face Qt matched, not the one requested, so this also catches a
    // fallback to a proportional face.
    EXPECT_TRUE(QFontInfo(detail::FontOf(GetStockFont(OEM_FIXED_FONT))).fixedPitch());
    for (const int stock : {ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FIXED_FONT, DEVICE_DEFAULT_FONT}) {
        EXPECT_TRUE(GetStockFont(stock)) << stock;
        EXPECT_GT(FontContext(stock).Metrics().tmHeight, 0) << stock;
    }
}

TEST(FontLookup, FacesAreFoundByNameAndUnknownOnesKeepTheirPitch) {
    struct Case {
        // Shares its name with the helper function, but only inside this struct, so the table
        // below can still call the helper.
        LOGFONT Font;
        const char* Face;  // expected face, or "" for any face of the pitch
        bool Fixed;
    };
    const Case cases[] = {
        {Font("dejavu serif", 20), "DejaVu Serif", false},
        {Font("Liberation Mono", 20), "Liberation Mono", true},
        {Font("No Such Face", 20, FW_NORMAL, 0, FIXED_PITCH), "", true},
        {Font("No Such Face", 20, FW_NORMAL, 0, VARIABLE_PITCH), "", false},
        {Font("", 20, FW_NORMAL, 0, FIXED_PITCH | FF_MODERN), "", true},
        {Font("System", 20), "DejaVu Sans", false},
        // fontconfig's family names, which Qt lists only with a foundry when two foundries
        // provide the family, and the foundry-qualified names older settings saved.
        {Font("C059", 20), "C059", false},
        {Font("Nimbus Mono PS", 20), "Nimbus Mono PS", true},
        {Font("DejaVu Sans Mono [PfEd]", 20), "DejaVu Sans Mono", true},
        {Font("c059 [UKWN]", 20), "C059", false},
    };
    // Each case is looked at from two sides: the face Qt resolved for the font, and, where a name
    // is expected, the name GetTextFace gives for a second font made from the same LOGFONT.
    // Lower-case and foundry-qualified requests must come back under the plain family name.
    for (const Case& c : cases) {
        const HFONT font = CreateFontIndirect(&c.Font);
        const QFontInfo info(detail::FontOf(font));
        // An empty expected name means that the choice of face is left open and just its pitch is
        // checked.
        if (c.Face[0] != '\0') {
            // Qt names the face it drew with by family and, when it has several, foundry.
            const QString drawn = info.family().remove(QRegularExpression(QStringLiteral(" \\[[^]]*\\]$")));
            EXPECT_EQ(drawn.toStdString(), c.Face) << c.Font.lfFaceName;
        }
        EXPECT_EQ(info.fixedPitch(), c.Fixed) << c.Font.lfFaceName << " became " << info.family().toStdString();
        if (c.Face[0] != '\0') {
            FontContext context(c.Font);
            EXPECT_EQ(context.Face(), c.Face) << "GetTextFace of " << c.Font.lfFaceName;
        }
        DeleteObject(font);
    }
}

TEST(FontLookup, LongFaceNamesAreCutAndUnterminatedOnesAreSafe) {
    LOGFONT font = Font("x", 12);
    std::memset(font.lfFaceName, 'A', sizeof font.lfFaceName);  // no terminator at all
    FontContext context(font);
    char face[8];
    // The filler contains no zero byte, so the terminator that strlen finds below has to come from
    // GetTextFace.
    std::memset(face, '#', sizeof face);
    const int copied = GetTextFace(context.Dc(), sizeof face, face);
    EXPECT_EQ(copied, static_cast<int>(std::strlen(face)));
    // The count leaves out the terminator, so 8 bytes of buffer can give at most 7 characters of
    // the much longer name.
    EXPECT_LT(copied, static_cast<int>(sizeof face));
    EXPECT_EQ(context.Metrics().tmHeight, 12);
}

TEST(TextExtent, WidthGrowsWithTheTextAndHeightIsTheCell) {
    FontContext context(Font("DejaVu Sans", 23));
    const DWORD one = GetTextExtent(context.Dc(), "Ab", 2);
    // A count of -1 measures up to the terminator, here four letters. Twice the width of "Ab" is
    // expected within one pixel, since each extent is rounded to whole pixels.
    const DWORD two = GetTextExtent(context.Dc(), "AbAb", -1);
    EXPECT_EQ(HIWORD(one), 23);
    EXPECT_NEAR(LOWORD(two), 2 * LOWORD(one), 1);
    EXPECT_EQ(LOWORD(GetTextExtent(context.Dc(), "Ab", 0)), 0);
}

// What one enumeration reported. Fonts and Types grow together, so the same index in both belongs
// to the same report. StopAfter is the number of reports after which the callback asks to stop;
// its default is too high to be reached.
struct Reports {
    std::vector<LOGFONT> Fonts;
    std::vector<int> Types;
    int StopAfter = 1 << 30;
};

// Callback for EnumFonts; data must point to a Reports that lives until the enumeration returns.
// The count is compared after adding, so StopAfter = 1 records one font and then returns 0, as 1 <
// 1 is false.
int Collect(const LOGFONT* font, const TEXTMETRIC* metrics, int fontType, LPARAM data) {
    auto* reports = reinterpret_cast<Reports*>(data);
    // A list of every installed face opens none of them: their metrics come when selected.
    EXPECT_EQ(metrics, nullptr);
    reports->Fonts.push_back(*font);
    reports->Types.push_back(fontType);
    return static_cast<int>(reports->Fonts.size()) < reports->StopAfter ? 1 : 0;
}

TEST(EnumFonts, FacePassReportsEachScalableFaceOnce) {
    const HDC dc = CreateRecordingDC(10, 10);
    Reports reports;
    EXPECT_EQ(EnumFonts(dc, nullptr, Collect, reinterpret_cast<LPARAM>(&reports)), 1);
    std::set<std::string> faces;
    for (std::size_t i = 0; i < reports.Fonts.size(); ++i) {
        const LOGFONT& font = reports.Fonts[i];
        // insert gives false in second when the name is already in the set, which is how a face
        // reported twice shows up.
        EXPECT_TRUE(faces.insert(font.lfFaceName).second) << "twice: " << font.lfFaceName;
        EXPECT_EQ(reports.Types[i] & RASTER_FONTTYPE, 0);
        EXPECT_GT(font.lfHeight, 0);
        if (std::string(font.lfFaceName) == "DejaVu Sans Mono") {
            EXPECT_EQ(font.lfPitchAndFamily & 0x03, FIXED_PITCH);
        }
        if (std::string(font.lfFaceName) == "DejaVu Sans") {
            EXPECT_EQ(font.lfPitchAndFamily & 0x03, VARIABLE_PITCH);
        }
    }
    EXPECT_EQ(faces.count("DejaVu Sans"), 1U);
    EXPECT_EQ(faces.count("DejaVu Sans Mono"), 1U);
    EXPECT_EQ(faces.count("C059"), 1U) << "one face for a family that two foundries provide";
    for (const std::string& face : faces) {
        // A bracket would mean that a foundry suffix such as " [UKWN]" had leaked into the offered
        // name.
        EXPECT_EQ(face.find('['), std::string::npos) << face;
    }

    Reports first;
    first.StopAfter = 1;
    // EnumFonts passes on the last value the callback returned: 1 after the full pass above, 0
    // here where the callback stopped it.
    EXPECT_EQ(EnumFonts(dc, nullptr, Collect, reinterpret_cast<LPARAM>(&first)), 0);
    EXPECT_EQ(first.Fonts.size(), 1U) << "a report that returns 0 ends the enumeration";
    DeleteDC(dc);
}

TEST(EnumFonts, OneFaceIsReportedPerStyleAtHeightsOfTheDevice) {
    const HDC dc = CreateRecordingDC(10, 10);
    Reports reports;
    // The name is asked for in lower case, yet the reports must carry the family's own spelling,
    // so the lookup has to ignore case.
    EnumFonts(dc, "dejavu sans mono", Collect, reinterpret_cast<LPARAM>(&reports));
    ASSERT_FALSE(reports.Fonts.empty());
    std::set<int> weights;
    std::set<int> heights;
    bool italic = false;
    for (const LOGFONT& font : reports.Fonts) {
        EXPECT_STREQ(font.lfFaceName, "DejaVu Sans Mono");
        weights.insert(font.lfWeight);
        heights.insert(font.lfHeight);
        italic = italic || font.lfItalic != 0;
    }
    EXPECT_TRUE(weights.count(FW_NORMAL) == 1 && weights.count(FW_BOLD) == 1);
    EXPECT_TRUE(italic);
    // 10 * 96 / 72 is 13.3, which gives a height of 13 pixels.
    EXPECT_EQ(heights.count(13), 1U) << "10 points at 96 pixels per inch";
    EXPECT_GE(heights.size(), 3U);

    Reports none;
    EnumFonts(dc, "No Such Face", Collect, reinterpret_cast<LPARAM>(&none));
    EXPECT_TRUE(none.Fonts.empty());
    DeleteDC(dc);
}

// Fontconfig reads its configuration once per process, so such cases run again in a child
// whose fontconfig adds copies of a face, edited as they are scanned, from a private folder.
QString ScanEdit(const char* file, const QString& edits) {
    // The test looks for the text anywhere in the file's path, so callers pass the name with its
    // leading slash: "/fits.ttf" does not match a file called "outfits.ttf". Without such a test
    // the edits would apply to every scanned font.
    return QStringLiteral(
               "<match target=\"scan\"><test name=\"file\" compare=\"contains\"><string>%1</string>"
               "</test>%2</match>")
        .arg(QLatin1String(file), edits);
}

QString Edit(const char* name, const char* mode, const QString& value) {
    // The arguments go into the XML unescaped, so they must not contain markup characters such as
    // & or <.
    return QStringLiteral("<edit name=\"%1\" mode=\"%2\" binding=\"same\"><string>%3</string></edit>")
        .arg(QLatin1String(name), QLatin1String(mode), value);
}

/// Writes the private configuration (the system's, plus a copy of DejaVu Serif under each
/// file name of copies, with the scan edits given) into folder; false if it could not.
bool WritePrivateFonts(const QTemporaryDir& folder, const std::vector<const char*>& copies, const QString& edits) {
    const QString fonts = folder.filePath(QStringLiteral("fonts"));
    if (!QDir().mkpath(fonts)) {
        return false;
    }
    for (const char* copy : copies) {
        // QFile::copy does not overwrite, so a name listed twice in copies makes the function
        // return false.
        if (!QFile::copy(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"),
                         fonts + QLatin1Char('/') + QLatin1String(copy))) {
            return false;
        }
    }
    QFile config(folder.filePath(QStringLiteral("fonts.conf")));
    // Nothing is written unless the file opened. The file object closes as the function returns,
    // so the text is on disk before a child reads it. Including the system's configuration keeps
    // the ordinary fonts available beside the private ones.
    return config.open(QIODevice::WriteOnly) &&
           config.write(QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig>"
                                       "<include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>"
                                       "<dir>%1</dir><cachedir>%2</cachedir>%3</fontconfig>")
                            .arg(fonts, folder.filePath(QStringLiteral("cache")), edits)
                            .toUtf8()) > 0;
}

/// Runs one test of this program again in a child under that configuration, with the marker
/// set and the environment given; its output, after checking that it passed.
QByteArray RunInChild(const char* test, const char* marker, const QTemporaryDir& folder,
                      const std::vector<std::pair<QString, QString>>& environment = {}) {
    QProcess child;
    // Starts from this process's own environment. The entries passed by the caller are inserted
    // last, so they win over the ones set here.
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.insert(QLatin1String(marker), QStringLiteral("1"));
    variables.insert(QStringLiteral("FONTCONFIG_FILE"), folder.filePath(QStringLiteral("fonts.conf")));
    variables.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const auto& [name, value] : environment) {
        variables.insert(name, value);
    }
    child.setProcessEnvironment(variables);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The filter must be the full "Suite.Name" of the calling test, so that the child enters the
    // same test body and takes its marker branch.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + QLatin1String(test)});
    EXPECT_TRUE(child.waitForFinished(60000));
    QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // The exit code is not enough: a filter that matches no test also ends with 0. Asking for
    // exactly one passed test catches a misspelt or renamed test.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    return output;
}

std::set<std::string> OfferedFaces() {
    const HDC dc = CreateRecordingDC(10, 10);
    Reports reports;
    EnumFonts(dc, nullptr, Collect, reinterpret_cast<LPARAM>(&reports));
    DeleteDC(dc);
    std::set<std::string> faces;
    for (const LOGFONT& font : reports.Fonts) {
        // strnlen bounds the read to the array, so a name that filled it without a terminator
        // would still be read correctly.
        faces.insert(std::string(font.lfFaceName, strnlen(font.lfFaceName, sizeof font.lfFaceName)));
    }
    return faces;
}

// Two copies of a face: one renamed to a family of exactly 31 bytes, one to 32. Only the one
// that fits lfFaceName whole is offered.
constexpr const char* LongNamesChild = "ORB_LONG_FAMILY_CHILD";
constexpr const char* Fits = "A Family Name Of Exactly 31 Byt";      // 31 bytes
constexpr const char* TooLong = "A Family Name Of Exactly 32 Byte";  // 32 bytes

TEST(EnumFonts, FamilyNamesLongerThanAFaceNameAreLeftOut) {
    // Ties the two sample names to the limit: with LF_FACESIZE at 32, the first leaves just enough
    // room for its terminator and the second is one byte too long.
    static_assert(std::char_traits<char>::length(Fits) == LF_FACESIZE - 1);
    static_assert(std::char_traits<char>::length(TooLong) == LF_FACESIZE);
    if (std::getenv(LongNamesChild) != nullptr) {
        const std::set<std::string> faces = OfferedFaces();
        EXPECT_EQ(faces.count(Fits), 1U) << "31 bytes and the terminator fit";
        // Looks for the first 31 bytes of the long name, which is what a plain cut to the size of
        // lfFaceName would have offered.
        EXPECT_EQ(faces.count(std::string(TooLong, LF_FACESIZE - 1)), 0U)
            << "a 32-byte family is not offered under a cut name that names no face";
        const HDC dc = CreateRecordingDC(10, 10);
        Reports sizes;
        EnumFonts(dc, TooLong, Collect, reinterpret_cast<LPARAM>(&sizes));
        EXPECT_TRUE(sizes.Fonts.empty()) << "nor are its sizes reported";
        DeleteDC(dc);
        // The child has to leave here; going on would make it start a child of its own, and so on
        // without end.
        return;
    }
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(WritePrivateFonts(folder, {"fits.ttf", "toolong.ttf"},
                                  ScanEdit("/fits.ttf", Edit("family", "assign", QLatin1String(Fits))) +
                                      ScanEdit("/toolong.ttf", Edit("family", "assign", QLatin1String(TooLong)))));
    RunInChild("EnumFonts.FamilyNamesLongerThanAFaceNameAreLeftOut", LongNamesChild, folder);
}

// A face named in two languages, German first: a family is offered under the name that
// fontconfig's own list (fc-list) gives it first in the user's language.
constexpr const char* NamesChild = "ORB_FAMILY_LANGUAGE_CHILD";
constexpr const char* EnglishName = "Translated Serif";
constexpr const char* GermanName = "Uebersetzte Serif";

TEST(EnumFonts, AFamilyIsOfferedUnderTheNameFontconfigListsForTheUsersLanguage) {
    if (std::getenv(NamesChild) != nullptr) {
        QProcess list;
        // Asks fontconfig's own tool for the first family name of this one file. The child
        // inherits the same configuration and language settings, so the answer is what the
        // enumeration has to agree with.
        list.start(QStringLiteral("fc-list"),
                   {QStringLiteral("--format=%{family[0]}\n"),
                    QStringLiteral(":file=") + QString::fromLocal8Bit(std::getenv("ORB_TRANSLATED_FACE"))});
        ASSERT_TRUE(list.waitForFinished(30000));
        const std::string listed = list.readAllStandardOutput().trimmed().toStdString();
        ASSERT_TRUE(listed == EnglishName || listed == GermanName) << listed;
        const std::set<std::string> faces = OfferedFaces();
        EXPECT_EQ(faces.count(listed), 1U) << listed;
        EXPECT_EQ(faces.count(listed == EnglishName ? GermanName : EnglishName), 0U);
        // The parent searches the child's output for this line, because only the parent knows
        // which name belongs to the language it set.
        std::printf("offered as: %s\n", listed.c_str());
        return;
    }
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The edits run in order: the English name replaces the family names, then the German one is
    // put in front of it. Fontconfig pairs family and familylang by position, so "de" must go to
    // the front of its list too.
    ASSERT_TRUE(
        WritePrivateFonts(folder, {"translated.ttf"},
                          ScanEdit("/translated.ttf", Edit("family", "assign_replace", QLatin1String(EnglishName)) +
                                                          Edit("family", "prepend", QLatin1String(GermanName)) +
                                                          Edit("familylang", "prepend", QStringLiteral("de")))));
    const QString face = folder.filePath(QStringLiteral("fonts/translated.ttf"));
    const struct {
        const char* Language;
        const char* Offered;
    } cases[] = {
        {"en", EnglishName}, {"de", GermanName},
        {"DE", GermanName},  {"de-at", GermanName},  // the language, in another territory
        {"fr", EnglishName}, {"ja", EnglishName},
    };
    for (const auto& c : cases) {
        // One child per language. French and Japanese match neither name's language in particular
        // and are expected to get the English one, although the German name comes first in the
        // face.
        const QByteArray output = RunInChild(
            "EnumFonts.AFamilyIsOfferedUnderTheNameFontconfigListsForTheUsersLanguage", NamesChild, folder,
            {{QStringLiteral("FC_LANG"), QLatin1String(c.Language)}, {QStringLiteral("ORB_TRANSLATED_FACE"), face}});
        EXPECT_TRUE(output.contains(QByteArray("offered as: ") + c.Offered))
            << c.Language << ": " << output.toStdString();
    }
}

}  // namespace
