// The settings in ORB.INI: read when the main window is made, written when it goes.
#include "app/orb_window.h"

#include "platform/kernel.h"
#include "platform/testing.h"
#include "platform/types.h"
#include "printing/printer_font_list.h"

#include "support/window_fields.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks the round trip of a window's settings through ORB.INI, with real files in the platform's
// Windows directory. The fixture sets up a printer with three faces and no ORB.INI; a test then
// writes keys or calls setters, and lets windows come and go. Making a window reads the settings
// and destroying it may save them, so the closing brace of an inner block stands for the program's
// exit. A save at exit needs both a chosen face and SettingsChanged, which is why many tests set
// the two first. The file is then compared as text, or read by a second window.
const std::string LongFace = "Abcdefghijklmnopqrstuvwxyz Mono";  // 31 characters

/// A TEST printer with known faces is the current printer; ORB.INI starts missing.
class SettingsTest : public ::testing::Test {
protected:
    SettingsTest() {
        // The file outlives a test, so a leftover would pass for saved settings. Removing a file
        // that does not exist is no error.
        std::filesystem::remove(ProfilePath());
        // The three entries belong together: the device line names the printer, its driver and its
        // port, the devices section repeats driver and port under the printer's name, and the
        // section holding the fonts is named by printer and port.
        plat::WriteProfileString("windows", "device", "Test,TEST,LPT1:");
        plat::WriteProfileString("devices", "Test", "TEST,LPT1:");
        // Semicolons separate the faces, while the comma in Courier's entry stays inside it. This
        // gives the three faces that the tests count.
        const std::string fonts = "Courier:2:50,42;Letter Gothic:2:40;" + LongFace + ":2:30";
        plat::WriteProfileString("Test,LPT1:", "Fonts", fonts.c_str());
    }

    static std::string ProfilePath() { return plat::WindowsDirectoryPath() + "/ORB.INI"; }

    static bool ProfileExists() { return std::ifstream(ProfilePath()).good(); }

    // Reads what is really on disk, past the profile functions, so writes still held back do not
    // show. A missing file gives an empty string.
    static std::string ProfileText() {
        std::ifstream in(ProfilePath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    /// The keys of [ORB] in file order with their texts.
    static std::vector<std::pair<std::string, std::string>> ProfileEntries() {
        std::vector<std::pair<std::string, std::string>> entries;
        std::istringstream lines(ProfileText());
        std::string line;
        // The section line has no equals sign and is skipped. Section names are not checked, so
        // the result is right only while [ORB] is the sole section. The split is at the first
        // equals sign: "FontSize=14" becomes FontSize and 14.
        while (std::getline(lines, line)) {
            const auto equals = line.find('=');
            if (equals != std::string::npos) {
                entries.emplace_back(line.substr(0, equals), line.substr(equals + 1));
            }
        }
        return entries;
    }

    static void WriteKey(const char* key, const char* value) {
        plat::WritePrivateProfileString("ORB", key, value, "ORB.INI");
    }

    // Compares the whole name with regard to case and returns the first match, or -1 if the list
    // lacks the face.
    static std::int16_t IndexOf(OrbWindow& window, const std::string& face) {
        for (std::int16_t i = 0; i < window.FontList->Count(); ++i) {
            if (face == window.FontList->At(i)->LogFont.lfFaceName) {
                return i;
            }
        }
        return -1;
    }

    static std::unique_ptr<OrbWindow> Start() { return std::make_unique<OrbWindow>(); }
};

TEST_F(SettingsTest, FirstStartWithoutProfileUsesTheDefaults) {
    auto window = Start();
    ASSERT_EQ(window->FontList->Count(), 3) << "the TEST printer's faces";
    EXPECT_EQ(window->FontSize, 8) << "the profile default, not the construction value";
    EXPECT_EQ(window->FaceIndex, NoFaceChosen);
    EXPECT_EQ(window->GetFaceIndex(), NoFaceChosen);
    PageFormat format;
    // Set to the opposite of the expected default, so that the 1 below can only come from
    // GetPageFormat. The non-zero margins further down serve the same end.
    format.WrapLines = 0;
    window->GetPageFormat(format);
    EXPECT_EQ(format.WrapLines, 1) << "long lines wrap unless the user turns it off";
    EXPECT_EQ(format.ShowRuler, 1);
    EXPECT_EQ(format.ShowFName, 1);
    EXPECT_EQ(format.ShowDTStamp, 1);
    EXPECT_EQ(format.ShowPageNum, 1);
    EXPECT_EQ(format.ShowLineNum, 1);
    EXPECT_EQ(format.UseCCB, 0);
    EXPECT_STREQ(format.Header, "");
    EXPECT_STREQ(format.Footer, "");
    PageMargins margins{1, 2, 3, 4};
    window->GetMargins(margins);
    EXPECT_EQ(margins.MarginL, 0);
    EXPECT_EQ(margins.MarginT, 0);
    EXPECT_EQ(margins.MarginR, 0);
    EXPECT_EQ(margins.MarginB, 0);
    EXPECT_EQ(window->GetTabSize(), 2);
    EXPECT_EQ(window->Normal, 1);
    EXPECT_EQ(window->Bold, 0);
    EXPECT_EQ(window->Italic, 0);
    EXPECT_FALSE(window->SettingsChanged);
    // Destroying the window is the moment a save could happen, so the file is looked for only
    // afterwards.
    window.reset();
    EXPECT_FALSE(ProfileExists()) << "closing at once writes nothing";
}

TEST_F(SettingsTest, SavedFaceIsFoundByName) {
    struct Case {
        const char* Saved;
        const char* Face;  // null: no face chosen
    };
    // Case is ignored, but the whole name must match: neither the shorter "Cour" nor the longer
    // "Couriers" finds Courier.
    const Case cases[] = {
        {"Courier", "Courier"}, {"courier", "Courier"}, {"LETTER gothic", "Letter Gothic"},
        {"Courier-", nullptr},  {"Cour", nullptr},      {"Couriers", nullptr},
        {"9999", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Saved);
        WriteKey("FaceName", c.Saved);
        auto window = Start();
        EXPECT_EQ(window->FaceIndex, c.Face != nullptr ? IndexOf(*window, c.Face) : NoFaceChosen);
        EXPECT_EQ(window->FontSize, 8) << "no FontSize key gives 8 points, face found or not";
    }
}

TEST_F(SettingsTest, SavedSettingsAreReadBackByTheNextRun) {
    {
        auto window = Start();
        window->SetFaceIndex(IndexOf(*window, "Letter Gothic"));
        window->SetFontSize(14);
        window->SetFontStyle(0, 1, 0);
        window->SetMargins(PageMargins{50, 75, 100, 125});
        // The values are positional: five Show flags from ruler to line numbers, then UseCCB,
        // header, footer and WrapLines. Neighbouring flags alternate, so two swapped keys would
        // show up in the file.
        PageFormat format{0, 1, 0, 1, 0, 1, "top line", "bottom line", 0};
        window->SetPageFormat(format);
        window->SetTabSize(8);
        window->SettingsChanged = true;
    }
    // The margins are set in the order left, top, right, bottom but stand in the file as left,
    // right, top, bottom. Comparing whole vectors also catches an extra key, such as one for the
    // header.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"FaceName", "Letter Gothic"},
        {"FontSize", "14"},
        {"Normal", "0"},
        {"Bold", "1"},
        {"Italic", "0"},
        {"ShowRuler", "0"},
        {"ShowFName", "1"},
        {"ShowDTStamp", "0"},
        {"ShowPageNum", "1"},
        {"ShowLineNum", "0"},
        {"UseCCB", "1"},
        {"WrapLines", "0"},
        {"MarginL", "50"},
        {"MarginR", "100"},
        {"MarginT", "75"},
        {"MarginB", "125"},
        {"TabSize", "8"},
    };
    EXPECT_EQ(ProfileEntries(), expected) << "every key, in write order:\n" << ProfileText();

    auto window = Start();
    EXPECT_EQ(window->FaceIndex, IndexOf(*window, "Letter Gothic"));
    EXPECT_EQ(window->FontSize, 14);
    EXPECT_EQ(window->Normal, 0);
    EXPECT_EQ(window->Bold, 1);
    EXPECT_EQ(window->Italic, 0);
    EXPECT_EQ(window->MarginL, 50);
    EXPECT_EQ(window->MarginT, 75);
    EXPECT_EQ(window->MarginR, 100);
    EXPECT_EQ(window->MarginB, 125);
    EXPECT_EQ(window->ShowRuler, 0);
    EXPECT_EQ(window->ShowFName, 1);
    EXPECT_EQ(window->ShowDTStamp, 0);
    EXPECT_EQ(window->ShowPageNum, 1);
    EXPECT_EQ(window->ShowLineNum, 0);
    EXPECT_EQ(window->UseCCB, 1);
    EXPECT_EQ(window->WrapLines, 0);
    EXPECT_EQ(window->TabSize, 8);
    EXPECT_STREQ(window->Header, "") << "header and footer are never stored";
    EXPECT_STREQ(window->Footer, "");
    EXPECT_FALSE(window->SettingsChanged);
}

TEST_F(SettingsTest, NegativeValuesAreWrittenWithTheirSignAndReadBackAsZero) {
    {
        auto window = Start();
        // Without a chosen face the exit would write no margins at all.
        window->SetFaceIndex(0);
        // The values lie around the limit of five characters: "-9999" just fits, while "-12345"
        // has six and loses its last digit.
        window->SetMargins(PageMargins{-5, -9999, -12345, 0});
        window->SettingsChanged = true;
    }
    std::string marginL, marginT, marginR, marginB;
    for (const auto& [key, value] : ProfileEntries()) {
        marginL = key == "MarginL" ? value : marginL;
        marginT = key == "MarginT" ? value : marginT;
        marginR = key == "MarginR" ? value : marginR;
        marginB = key == "MarginB" ? value : marginB;
    }
    EXPECT_EQ(marginL, "-5");
    EXPECT_EQ(marginT, "-9999");
    EXPECT_EQ(marginR, "-1234") << "cut to its first 5 characters";
    EXPECT_EQ(marginB, "0");
    // A margin that would lose text is read as 0, without a word.
    auto window = Start();
    EXPECT_EQ(window->MarginL, 0);
    EXPECT_EQ(window->MarginT, 0);
    EXPECT_EQ(window->MarginR, 0);
}

TEST_F(SettingsTest, ValuesThatWouldLoseTextAreReadAsTheNearestThatKeepsIt) {
    struct Case {
        const char* Key;
        const char* Text;
        window_fields::Field Field;
        std::int16_t Read;
    };
    // The lower limit is 0 for margins and 1 for the tab size. Values at or above it come through
    // unchanged.
    const Case cases[] = {
        {"MarginL", "-1", window_fields::MarginL, 0},  {"MarginR", "-32768", window_fields::MarginR, 0},
        {"MarginT", "-50", window_fields::MarginT, 0}, {"MarginB", "-2", window_fields::MarginB, 0},
        {"MarginL", "0", window_fields::MarginL, 0},   {"MarginB", "75", window_fields::MarginB, 75},
        {"TabSize", "0", window_fields::TabSize, 1},   {"TabSize", "-4", window_fields::TabSize, 1},
        {"TabSize", "1", window_fields::TabSize, 1},   {"TabSize", "8", window_fields::TabSize, 8},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.Key) + "=" + test.Text);
        // Leaves the key under test as the only one, so no earlier case can supply a value.
        std::filesystem::remove(ProfilePath());
        WriteKey(test.Key, test.Text);
        auto window = Start();
        EXPECT_EQ(test.Field(*window), test.Read);
        // Raising a value to its limit while reading does not count as a change by the user.
        EXPECT_FALSE(window->SettingsChanged);
    }
}

TEST_F(SettingsTest, FaceNameOfThirtyOneCharactersIsWrittenWholeButNotFoundAgain) {
    {
        auto window = Start();
        // The index is checked before use because IndexOf gives -1 for a missing face.
        const std::int16_t index = IndexOf(*window, LongFace);
        ASSERT_GE(index, 0) << "the printer offers the long name";
        window->SetFaceIndex(index);
        window->SettingsChanged = true;
    }
    // Calling front() on an empty vector is undefined, so the test stops here if nothing was
    // saved.
    ASSERT_FALSE(ProfileEntries().empty());
    EXPECT_EQ(ProfileEntries().front(), std::make_pair(std::string("FaceName"), LongFace));
    auto window = Start();
    EXPECT_EQ(window->FaceIndex, NoFaceChosen) << "30 characters arrive and match nothing";
}

TEST_F(SettingsTest, NothingIsWrittenWithoutAFaceOrAChange) {
    struct Case {
        const char* What;
        bool FaceChosen;
        bool Changed;
        bool ResetAfterwards;
    };
    const Case cases[] = {
        {"face chosen, nothing changed", true, false, false},
        {"changed, no face", false, true, false},
        {"neither", false, false, false},
        {"changed, then the font choice reset", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        {
            auto window = Start();
            if (c.FaceChosen) {
                window->SetFaceIndex(0);
            }
            window->SetMargins(PageMargins{10, 10, 10, 10});
            // Assigned after the setters, so the case alone decides the flag, whatever they did to
            // it.
            window->SettingsChanged = c.Changed;
            if (c.ResetAfterwards) {
                // Dropping the face is enough to stop the save, even with the change flag set.
                window->ResetFontChoice();
            }
        }
        // The file is removed only once, by the fixture, so a case that wrote it would make the
        // later ones fail too.
        EXPECT_FALSE(ProfileExists());
    }
}

TEST_F(SettingsTest, ResetFontChoiceEmptiesTheCatalogue) {
    WriteKey("FaceName", "Courier");
    // 12 differs from both the profile default 8 and the construction value 10, so the size after
    // the reset shows where it came from.
    WriteKey("FontSize", "12");
    auto window = Start();
    ASSERT_NE(window->FaceIndex, NoFaceChosen);
    window->ResetFontChoice();
    EXPECT_EQ(window->FaceIndex, NoFaceChosen);
    EXPECT_EQ(window->FontSize, 10) << "the construction value, not the profile's 8";
    EXPECT_EQ(window->FontList->Count(), 0);
    window->LoadPrinterFonts();
    EXPECT_EQ(window->FontList->Count(), 3) << "the next Font command rebuilds it";
}

TEST_F(SettingsTest, SaveThatFailsAtExitSaysSoOnceAndKeepsTheOldFileWhole) {
    WriteKey("FaceName", "Courier");
    WriteKey("TabSize", "4");
    const std::string before = ProfileText();
    std::vector<std::string> shown;
    // The responder stands in for the user and records each box as caption, text and type. It
    // holds a reference to the local vector, so it has to be taken out before the test ends.
    plat::SetMessageBoxResponder(
        [&shown](plat::HWND, const std::string& text, const std::string& caption, plat::UINT type) {
            shown.push_back(caption + "|" + text + "|" + std::to_string(type));
            return plat::IDOK;
        });
    {
        auto window = Start();
        ASSERT_NE(window->FaceIndex, NoFaceChosen);
        window->SetTabSize(8);
        window->SetMargins(PageMargins{50, 50, 50, 50});
        window->SettingsChanged = true;
        // Switched on last, so that the keys above reach the file and only the save made by the
        // window's destruction fails.
        plat::SetProfileWriteFailsBeforeRename(true);
    }
    // The switch is global to the process; left on, it would also fail the profile writes of later
    // tests.
    plat::SetProfileWriteFailsBeforeRename(false);
    plat::SetMessageBoxResponder({});

    ASSERT_EQ(shown.size(), 1u);
    const std::string expected = "Error|The settings could not be saved to ORB.INI in " + plat::WindowsDirectoryPath() +
                                 ": " + std::strerror(EIO) + "|" +
                                 std::to_string(plat::MB_ICONEXCLAMATION | plat::MB_OK);
    EXPECT_EQ(shown.front(), expected);
    EXPECT_EQ(ProfileText(), before) << "not one key of the failed save reached the file";
}

TEST_F(SettingsTest, SaveReplacesTheFileOnceWithEveryKey) {
    // Whatever the file held before, the save's keys arrive together: a reader of the file
    // sees none of them until all are there.
    WriteKey("FaceName", "Courier");
    auto window = Start();
    window->SetTabSize(6);
    window->SetFontSize(11);
    // While this outer batch is open, the save's own commit leaves the file alone. That makes the
    // state between saving and flushing observable.
    plat::ProfileWriteBatch outer("ORB.INI");  // a hold the save joins, so nothing is flushed yet
    EXPECT_EQ(window->SaveSettings(), 0);
    EXPECT_EQ(ProfileEntries().size(), 1u) << "the file still holds only the old key";
    // The default is 0, so the 6 must come from the pending write, although the file has no
    // TabSize yet.
    EXPECT_EQ(plat::GetPrivateProfileInt("ORB", "TabSize", 0, "ORB.INI"), 6) << "readers in the process see it";
    EXPECT_EQ(outer.Commit(), 0);
    // FaceName is replaced in place, not added again: the 17 entries are that key and the 16 other
    // settings.
    EXPECT_EQ(ProfileEntries().size(), 17u);
}

}  // namespace
