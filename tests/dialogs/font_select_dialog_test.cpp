// The Printer Font Selection dialog as the user meets it: opened from the Font button of a
// main window over a TEST printer, picked in with the mouse, closed with OK or Cancel.
#include "dialogs/font_select_dialog.h"

#include "dialogs/font_select_dialog_ids.h"
#include "platform/text.h"
#include "support/gui_driver.h"
#include "support/main_window_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace FontSelectIds;

using plat::HWND;

/// Two faces: a raster one (sorted first) and a scalable one, at 300 dpi.
constexpr const char* Fonts = "Mono:1:50,33,25;Scalable:0:40";
// Rows in the face list and at the same time the values Window->FaceIndex takes, so one constant
// serves both for clicking and for checking.
constexpr std::int16_t Raster = 0;
constexpr std::int16_t ScalableFace = 1;

// Row numbers used in the tests count from zero here: row 0 is 6 points, row 1 is 8 and row 5 is
// 16.
const std::vector<std::string> ScalableSizes{"  6", "  8", " 10", " 12", " 14", " 16", " 18"};

// Copies the rows out in display order. An empty list gives an empty vector, so tests that expect
// one start with a dummy entry to prove that the reading took place.
std::vector<std::string> Entries(HWND dialog, int list) {
    std::vector<std::string> entries;
    const plat::LRESULT count = plat::SendDlgItemMessage(dialog, list, plat::LB_GETCOUNT, 0, 0);
    for (plat::LRESULT i = 0; i < count; ++i) {
        // LB_GETTEXT is told no buffer size, so this array must be larger than the longest row and
        // its terminator.
        char text[64] = {};
        plat::SendDlgItemMessage(dialog, list, plat::LB_GETTEXT, static_cast<plat::WPARAM>(i),
                                 reinterpret_cast<plat::LPARAM>(text));
        entries.emplace_back(text);
    }
    return entries;
}

// Gives the zero-based row, or LB_ERR when no row is selected.
plat::LRESULT Selection(HWND dialog, int list) {
    return plat::SendDlgItemMessage(dialog, list, plat::LB_GETCURSEL, 0, 0);
}

// Collects each checked button instead of stopping at the first, so a comparison with a
// one-element vector fails both when none and when two are checked.
std::vector<int> CheckedStyles(HWND dialog) {
    std::vector<int> checked;
    for (const int id : {NormalButton, BoldButton, ItalicButton}) {
        if (plat::SendDlgItemMessage(dialog, id, plat::BM_GETCHECK, 0, 0) != 0) {
            checked.push_back(id);
        }
    }
    return checked;
}

/// Clicks (or double-clicks) the row of a list box where it is drawn.
void ClickRow(HWND dialog, int list, int row, bool twice = false) {
    gui::ClickListRow(plat::GetDlgItem(dialog, list), row, twice);
}

// OpenFontDialog clicks the toolbar button and runs the given function while the dialog is up.
// That function must end the dialog with OK or Cancel. What it reads from the controls has to be
// copied into locals, because the checks after the call run when the dialog has closed.
class FontSelectDialogTest : public MainWindowFixture {
protected:
    // Does not call the base SetUp, since StartMainWindow already builds the window and this one
    // needs its own fonts. The count is asserted because the tests address the faces by row 0 and
    // 1.
    void SetUp() override {
        StartMainWindow(Fonts, 300);
        ASSERT_EQ(Window->FontList->Count(), 2);
    }

    // Returns how many modal dialogs came up, which is 1 when the button worked.
    int OpenFontDialog(const std::function<void(HWND)>& drive) { return ClickToolbar(Window->FontButton, drive); }
};

}  // namespace

// Short numbers are padded on the left to three columns, longer ones simply run wider, and
// anything past five characters is dropped from the end: -123456 becomes "-1234", while 12345 just
// fits.
TEST(SizeText, IsRightJustifiedInThreeColumnsAndCutToFive) {
    const struct {
        int Points;
        const char* Text;
    } cases[] = {{6, "  6"}, {12, " 12"}, {100, "100"}, {0, "  0"}, {-5, " -5"}, {12345, "12345"}, {-123456, "-1234"}};
    for (const auto& test : cases) {
        char text[SizeTextSize];
        FormatSizeText(test.Points, text);
        EXPECT_STREQ(text, test.Text) << test.Points;
    }
}

TEST_F(FontSelectDialogTest, NoFaceChosenShowsNoSelectionAndEndsWithTheAlert) {
    ASSERT_EQ(Window->FaceIndex, NoFaceChosen);
    std::vector<std::string> faces;
    // The dummy entry must disappear, so an empty result can only come from the dialog's own list.
    std::vector<std::string> sizes{"untouched"};
    // Starts as a valid row, so the LB_ERR expected below has to come from the list box.
    plat::LRESULT faceSelection = 0;
    std::vector<int> styles;
    EXPECT_EQ(OpenFontDialog([&](HWND dialog) {
                  faces = Entries(dialog, FaceList);
                  sizes = Entries(dialog, SizeList);
                  faceSelection = Selection(dialog, FaceList);
                  styles = CheckedStyles(dialog);
                  gui::ClickItem(dialog, plat::IDOK);
              }),
              1);
    EXPECT_EQ(faces, (std::vector<std::string>{"Mono", "Scalable"}));
    EXPECT_TRUE(sizes.empty());
    EXPECT_EQ(faceSelection, plat::LB_ERR);
    EXPECT_EQ(styles, std::vector<int>{NormalButton});
    EXPECT_EQ(Alerts, std::vector<std::string>{"Alert: Please select a font size"});
    EXPECT_FALSE(Window->SettingsChanged);
}

// Picking a face fills the size list but selects nothing in it, because the size of 11 set before
// each case is in neither list. The size itself must survive the pick.
TEST_F(FontSelectDialogTest, PickingAFaceListsItsSizesAndKeepsTheSize) {
    const struct {
        const char* Name;
        std::int16_t Face;
        bool DoubleClick;
        std::vector<std::string> Sizes;
    } cases[] = {
        // 25, 33 and 50 pixels at 300 dpi: 6, 7.92 and 12 points.
        {"raster", Raster, false, {"  6", "  8", " 12"}},
        {"scalable", ScalableFace, false, ScalableSizes},
        {"double click", ScalableFace, true, ScalableSizes},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        // All cases share one window, so the choice and the recorded alerts are put back before
        // each; otherwise the second case would start with the face the first one picked.
        Window->FaceIndex = NoFaceChosen;
        Window->FontSize = 11;
        Alerts.clear();
        std::vector<std::string> sizes;
        plat::LRESULT sizeSelection = 0;
        std::int16_t faceInDialog = -1;
        bool stillOpen = false;
        OpenFontDialog([&](HWND dialog) {
            ClickRow(dialog, FaceList, test.Face, test.DoubleClick);
            // Read before OK is clicked: a double click in the list must not end the dialog.
            stillOpen = plat::IsWindowVisible(dialog) != 0;
            // Taken while the dialog is open, which shows that the click itself writes the face
            // and not OK.
            faceInDialog = Window->FaceIndex;
            sizes = Entries(dialog, SizeList);
            sizeSelection = Selection(dialog, SizeList);
            gui::ClickItem(dialog, plat::IDOK);
        });
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(faceInDialog, test.Face);
        EXPECT_EQ(sizes, test.Sizes);
        EXPECT_EQ(sizeSelection, plat::LB_ERR);
        EXPECT_EQ(Window->FontSize, 11);
        EXPECT_TRUE(Alerts.empty());
        EXPECT_TRUE(Window->SettingsChanged);
    }
}

// Each click on a size goes straight into the window, so the checks stand inside the driving
// function. The size goes from 10 to 16 and then to 6, while the face stays as it was.
TEST_F(FontSelectDialogTest, PickingASizeSetsItAndKeepsTheFace) {
    Window->FaceIndex = ScalableFace;
    Window->FontSize = 10;
    OpenFontDialog([&](HWND dialog) {
        ClickRow(dialog, SizeList, 5);  // " 16"
        EXPECT_TRUE(gui::SaveScreenshot(dialog, "orb_font_dialog.png"));
        EXPECT_EQ(Window->FontSize, 16);
        EXPECT_EQ(Window->FaceIndex, ScalableFace);
        ClickRow(dialog, SizeList, 0, true);  // a double click picks and stays open
        EXPECT_EQ(Window->FontSize, 6);
        EXPECT_TRUE(plat::IsWindowVisible(dialog));
        gui::ClickItem(dialog, plat::IDCANCEL);
    });
    // Cancel undoes nothing.
    EXPECT_EQ(Window->FontSize, 6);
    EXPECT_EQ(Window->FaceIndex, ScalableFace);
}

TEST_F(FontSelectDialogTest, TheChosenSizeIsPreselectedWhenTheFaceOffersIt) {
    // Only an exact match is preselected, not the nearest size. For the raster face, 12 is row 2
    // of 6, 8 and 12, but 10 lies between two rows and selects none; for the scalable face, 20
    // lies past the last row.
    const struct {
        std::int16_t Face;
        std::int16_t Size;
        plat::LRESULT Selected;  // row in the size list
    } cases[] = {{ScalableFace, 8, 1}, {ScalableFace, 20, plat::LB_ERR}, {Raster, 12, 2}, {Raster, 10, plat::LB_ERR}};
    for (const auto& test : cases) {
        SCOPED_TRACE(std::to_string(test.Face) + " at " + std::to_string(test.Size));
        Window->FaceIndex = test.Face;
        Window->FontSize = test.Size;
        // -2 is neither a row nor LB_ERR, so a value that was never read cannot pass for a real
        // answer.
        plat::LRESULT faceSelection = -2;
        plat::LRESULT sizeSelection = -2;
        OpenFontDialog([&](HWND dialog) {
            faceSelection = Selection(dialog, FaceList);
            sizeSelection = Selection(dialog, SizeList);
            gui::ClickItem(dialog, plat::IDOK);
        });
        EXPECT_EQ(faceSelection, test.Face);
        EXPECT_EQ(sizeSelection, test.Selected);
        // OK keeps a size the list does not offer, such as 20, instead of replacing it.
        EXPECT_EQ(Window->FontSize, test.Size);
    }
}

// The three flags need not agree, so the dialog has an order of preference: Normal wins over Bold
// when both are set, and with no flag set Italic is shown.
TEST_F(FontSelectDialogTest, TheStyleShownFollowsNormalThenBoldElseItalic) {
    const struct {
        std::int16_t Normal, Bold, Italic;
        int Checked;
    } cases[] = {{1, 0, 0, NormalButton},
                 {0, 1, 0, BoldButton},
                 {0, 0, 1, ItalicButton},
                 {0, 0, 0, ItalicButton},
                 {1, 1, 0, NormalButton}};
    for (const auto& test : cases) {
        SCOPED_TRACE(std::to_string(test.Normal) + std::to_string(test.Bold) + std::to_string(test.Italic));
        Window->SetFontStyle(test.Normal, test.Bold, test.Italic);
        std::vector<int> styles;
        OpenFontDialog([&](HWND dialog) {
            styles = CheckedStyles(dialog);
            gui::ClickItem(dialog, plat::IDCANCEL);
        });
        EXPECT_EQ(styles, std::vector<int>{test.Checked});
        // Showing a style writes nothing.
        EXPECT_EQ(Window->Normal, test.Normal);
        EXPECT_EQ(Window->Bold, test.Bold);
        EXPECT_EQ(Window->Italic, test.Italic);
    }
}

// A pick writes all three flags together, so choosing Bold turns 1, 0, 7 into 0, 1, 0. Clicking
// Normal while it is already checked must leave the 7 alone.
TEST_F(FontSelectDialogTest, AStyleClickWritesAtOnceAndTheCheckedOneWritesNothing) {
    // Italic holds a value no pick writes, so any SetFontStyle shows.
    Window->SetFontStyle(1, 0, 7);
    std::vector<int> afterBold;
    OpenFontDialog([&](HWND dialog) {
        gui::ClickItem(dialog, NormalButton);
        EXPECT_EQ(Window->Italic, 7) << "clicking the checked style wrote";
        gui::ClickItem(dialog, BoldButton);
        // Reading all three buttons again shows that checking Bold has unchecked Normal.
        afterBold = CheckedStyles(dialog);
        gui::ClickItem(dialog, plat::IDCANCEL);
    });
    // The first dialog ended with Cancel, yet the pick stays. The second dialog therefore starts
    // from Bold, and choosing Italic has to clear it.
    EXPECT_EQ(afterBold, std::vector<int>{BoldButton});
    EXPECT_EQ(Window->Normal, 0);
    EXPECT_EQ(Window->Bold, 1);
    EXPECT_EQ(Window->Italic, 0);

    std::vector<int> afterItalic;
    OpenFontDialog([&](HWND dialog) {
        gui::ClickItem(dialog, ItalicButton);
        afterItalic = CheckedStyles(dialog);
        gui::ClickItem(dialog, plat::IDOK);
    });
    EXPECT_EQ(afterItalic, std::vector<int>{ItalicButton});
    EXPECT_EQ(Window->Bold, 0);
    EXPECT_EQ(Window->Italic, 1);
}

// ResetFontChoice leaves the list of fonts empty, and opening the dialog has to fill it before the
// face list is built.
TEST_F(FontSelectDialogTest, AnEmptyCatalogueIsLoadedBeforeTheDialogOpens) {
    Window->ResetFontChoice();
    ASSERT_EQ(Window->FontList->Count(), 0);
    std::vector<std::string> faces;
    OpenFontDialog([&](HWND dialog) {
        faces = Entries(dialog, FaceList);
        gui::ClickItem(dialog, plat::IDCANCEL);
    });
    EXPECT_EQ(faces, (std::vector<std::string>{"Mono", "Scalable"}));
    // Cancel brings the alert too, as there is still no face chosen once the dialog has closed.
    EXPECT_EQ(Alerts, std::vector<std::string>{"Alert: Please select a font size"});
}

TEST_F(FontSelectDialogTest, ARasterFaceAtAnUnknownResolutionListsNoSizes) {
    // Replaces the window from SetUp by one whose printer reports a resolution of 0. Points are
    // pixels times 72 divided by the resolution, so no size can be worked out, but the face itself
    // can still be picked.
    StartMainWindow(Fonts, 0);
    // Makes sure the 0 arrived as it is and was not replaced by some default, which would make the
    // test pointless.
    ASSERT_EQ(Window->FontList->LogPixelsY(), 0);
    std::vector<std::string> sizes{"untouched"};
    OpenFontDialog([&](HWND dialog) {
        ClickRow(dialog, FaceList, Raster);
        sizes = Entries(dialog, SizeList);
        gui::ClickItem(dialog, plat::IDOK);
    });
    EXPECT_TRUE(sizes.empty());
    EXPECT_EQ(Window->FaceIndex, Raster);
}

// Follows the keyboard from the menu to the closed dialog: Home and Down choose the faces in rows
// 0 and 1, two Tabs lead over Cancel to the sizes, Home and Down choose 6 and then 8, and Return
// ends the dialog.
TEST_F(FontSelectDialogTest, FaceAndSizeCanBeChosenWithKeysAlone) {
    std::vector<std::string> focusOrder;
    // Names the focused control by its id, so a wrong tab order shows up as a readable list; a
    // control not in this loop gives "elsewhere".
    const auto focusedId = [](HWND dialog) {
        for (const int id : {FaceList, plat::IDCANCEL, SizeList, plat::IDOK, NormalButton}) {
            if (plat::GetFocus() == plat::GetDlgItem(dialog, id)) {
                return std::to_string(id);
            }
        }
        return std::string("elsewhere");
    };
    std::int16_t faceAfterHome = -1;
    std::vector<std::string> rasterSizes;
    std::int16_t sizeAfterHome = -1;
    // Text, Font... from the keyboard too.
    int shown = 0;
    // Set by hand because the dialog comes from the menu here and not through ClickToolbar. It
    // captures locals by reference, so it has to be removed before the test returns.
    plat::SetModalObserver([&](HWND dialog) {
        ++shown;
        // The face list is the first stop; Home and the arrows choose in it.
        focusOrder.push_back(focusedId(dialog));
        gui::PressKey(dialog, gui::Key::Home);
        faceAfterHome = Window->FaceIndex;
        // Has to be read between Home and Down, while the raster face is still the chosen one;
        // Down replaces these sizes with the scalable ones.
        rasterSizes = Entries(dialog, SizeList);
        gui::PressKey(dialog, gui::Key::Down);
        gui::PressKey(dialog, gui::Key::Tab);
        focusOrder.push_back(focusedId(dialog));
        gui::PressKey(dialog, gui::Key::Tab);
        focusOrder.push_back(focusedId(dialog));
        gui::PressKey(dialog, gui::Key::Home);
        sizeAfterHome = Window->FontSize;
        gui::PressKey(dialog, gui::Key::Down);
        gui::PressKey(dialog, gui::Key::Return);
    });
    gui::Activate(Window->Handle());
    gui::PressKey(Window->Handle(), gui::Key::T, gui::Modifier::Alt);
    // FAIL returns from the test at once, so the observer is removed first; it would otherwise
    // keep references to locals that are gone.
    if (!gui::MenuIsOpen()) {
        plat::SetModalObserver({});
        FAIL() << "Alt+T opened no menu";
    }
    gui::PressKey(Window->Handle(), gui::Key::F);
    plat::SetModalObserver({});
    EXPECT_EQ(shown, 1);
    // Face list, Cancel and size list, in the order in which Tab reaches them.
    EXPECT_EQ(focusOrder, (std::vector<std::string>{"701", "2", "702"}));
    EXPECT_EQ(faceAfterHome, Raster);
    EXPECT_EQ(rasterSizes, (std::vector<std::string>{"  6", "  8", " 12"}));
    EXPECT_EQ(sizeAfterHome, 6);
    EXPECT_EQ(Window->FaceIndex, ScalableFace);
    EXPECT_EQ(Window->FontSize, 8);
    EXPECT_TRUE(Alerts.empty());
    EXPECT_TRUE(Window->SettingsChanged);
}

// Equal texts are not merged: three heights give three rows, from the smallest to the largest,
// although the printer names them the other way round.
TEST_F(FontSelectDialogTest, TwoHeightsOfTheSamePointsGiveTwoEqualEntries) {
    // 33 and 34 pixels at 300 dpi are 7.92 and 8.16 points: both "  8".
    StartMainWindow("Twin:1:50,34,33", 300);
    std::vector<std::string> sizes;
    OpenFontDialog([&](HWND dialog) {
        ClickRow(dialog, FaceList, 0);
        sizes = Entries(dialog, SizeList);
        gui::ClickItem(dialog, plat::IDOK);
    });
    EXPECT_EQ(sizes, (std::vector<std::string>{"  8", "  8", " 12"}));
}

namespace {

/// The first name of every scalable family with outlines, colour faces left out, as `fc-list`
/// gives them to any user.
std::set<std::string> FontconfigFamilies() {
    std::set<std::string> families;
    // With pclose as the deleter, the pipe is closed and the child process waited for on each way
    // out of the function.
    const std::unique_ptr<FILE, int (*)(FILE*)> list(
        popen("fc-list :scalable=true:outline=true:color=false family", "r"), pclose);
    EXPECT_NE(list, nullptr);
    if (list == nullptr) {
        return families;
    }
    char line[1024];
    while (std::fgets(line, sizeof line, list.get()) != nullptr) {
        // A line may give several names for one family, separated by commas; the text is cut at
        // the first comma or, without one, at the newline.
        std::string first(line, std::strcspn(line, ",\n"));
        // For a line of blanks only, the search finds nothing and the whole string is erased. The
        // next statement then erases from position 0 of an empty string, which is allowed, and the
        // entry is skipped.
        first.erase(0, first.find_first_not_of(" \t"));
        first.erase(first.find_last_not_of(" \t") + 1);
        if (!first.empty()) {
            families.insert(first);
        }
    }
    return families;
}

}  // namespace

// Compares in both directions: each face offered must be a family from fc-list, and each family
// whose name is short enough must be offered. One direction alone would miss either invented or
// lost names.
TEST_F(MainWindowFixture, ThePdfPrinterOffersFontconfigFamiliesEachOnceByName) {
    const std::string pdf = plat::WindowsDirectoryPath() + "/fonts.pdf";
    StartMainWindowOn("PDF File", ("PDF," + pdf).c_str());
    std::vector<std::string> faces;
    ASSERT_EQ(ClickToolbar(Window->FontButton,
                           [&](HWND dialog) {
                               faces = Entries(dialog, FaceList);
                               gui::ClickItem(dialog, plat::IDCANCEL);
                           }),
              1);
    const std::set<std::string> families = FontconfigFamilies();
    // With no families at all, the loop that looks for missing ones would pass without checking
    // anything.
    ASSERT_FALSE(families.empty());
    std::set<std::string> seen;
    for (const std::string& face : faces) {
        EXPECT_TRUE(families.count(face) == 1) << face << " is no family fc-list reports";
        // The second value insert returns is false when the name is already in the set, which
        // catches a repeated face.
        EXPECT_TRUE(seen.insert(face).second) << face << " twice";
        EXPECT_EQ(face.find('['), std::string::npos) << face;
    }
    for (const std::string& family : families) {
        // A face name is stored with its terminator in LF_FACESIZE bytes, so a name of that length
        // or longer cannot be held and is not expected in the list.
        if (family.size() < plat::LF_FACESIZE) {
            EXPECT_EQ(seen.count(family), 1U) << family << " is missing";
        }
    }
    EXPECT_TRUE(std::is_sorted(faces.begin(), faces.end(), [](const std::string& a, const std::string& b) {
        return plat::CompareIgnoringAsciiCase(a, b) < 0;
    })) << "the list stays in name order";
}

// The bracketed part of a saved name is ignored, and so is letter case: "c059 [UKWN]" finds
// "C059". A plain name has to keep working. The fonts named here must be installed where the test
// runs.
TEST_F(MainWindowFixture, ASavedFaceNameWithAFoundryFindsItsFamily) {
    const std::string pdf = plat::WindowsDirectoryPath() + "/fonts.pdf";
    const struct {
        const char* Saved;
        const char* Face;
    } cases[] = {
        {"DejaVu Sans Mono [PfEd]", "DejaVu Sans Mono"},
        {"c059 [UKWN]", "C059"},
        {"DejaVu Sans Mono", "DejaVu Sans Mono"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Saved);
        StartMainWindowOn("PDF File", ("PDF," + pdf).c_str());
        // Written after the window is made, because starting one removes ORB.INI, and before
        // LoadSettings, which reads the name back.
        plat::WritePrivateProfileString("ORB", "FaceName", c.Saved, "ORB.INI");
        Window->LoadSettings();
        // Both bounds are asserted, as a face that was not found would make the At call below use
        // an index outside the list.
        ASSERT_GE(Window->FaceIndex, 0);
        ASSERT_LT(Window->FaceIndex, Window->FontList->Count());
        EXPECT_STREQ(Window->FontList->At(Window->FaceIndex)->LogFont.lfFaceName, c.Face);
    }
}
