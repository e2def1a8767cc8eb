// The Page Layout dialog as the user meets it: opened from the Page Setup button, typed in
// and clicked, ended with Ok (mouse or Enter) or Cancel; and the readers behind its edits.
#include "dialogs/page_layout_dialog.h"

#include "dialogs/page_layout_dialog_ids.h"
#include "support/gui_driver.h"
#include "support/main_window_fixture.h"
#include "support/window_fields.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace PageLayoutIds;

using plat::HWND;

// Opens the dialog from the toolbar over a window with known settings, types and clicks in it, and
// compares the window's fields once it has closed. The dialog works on values of its own: leaving
// an edit reads its text into them, and only an accepted Ok carries them to the window. Each
// driving function must therefore end the dialog before the fields are checked. Several tests open
// it a second time to see what was really kept.
std::string ItemText(HWND dialog, int id) {
    char text[256] = {};
    plat::GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

// Groups six of the check box settings so that one comparison covers them all and an unintended
// change in a neighbour shows.
struct Flags {
    std::int16_t Ruler, FileName, DateStamp, PageNum, LineNum, CarriageControl;
    friend bool operator==(const Flags&, const Flags&) = default;
};

// The values are matched to the members of Flags by position, so the order here has to follow the
// declaration there.
Flags FlagsOf(const OrbWindow& window) {
    return {window.ShowRuler,   window.ShowFName,   window.ShowDTStamp,
            window.ShowPageNum, window.ShowLineNum, window.UseCCB};
}

class PageLayoutDialogTest : public MainWindowFixture {
protected:
    // The base SetUp comes first because it creates Window. The four margins differ from one
    // another and neighbouring flags alternate, so values stored in the wrong field are noticed.
    // The left margin of 75 is chosen to lose precision when shown.
    void SetUp() override {
        MainWindowFixture::SetUp();
        Window->SetMargins(PageMargins{75, 10, 250, 50});  // left, top, right, bottom
        Window->ShowRuler = 1;
        Window->ShowFName = 0;
        Window->ShowDTStamp = 1;
        Window->ShowPageNum = 0;
        Window->ShowLineNum = 1;
        Window->UseCCB = 0;
        Window->TabSize = 4;
        std::strcpy(Window->Header, "old header");
        std::strcpy(Window->Footer, "old footer");
    }

    int OpenPageLayout(const std::function<void(HWND)>& drive) { return ClickToolbar(Window->PageSetupButton, drive); }

    // The flags as SetUp leaves them, in the order of the Flags members; the two must be changed
    // together.
    static constexpr Flags FlagBoxes{1, 0, 1, 0, 1, 0};
};

}  // namespace

// Opening the dialog and accepting it must be harmless, even for a value that its edit can only
// show rounded.
TEST_F(PageLayoutDialogTest, OkUntouchedWritesTheSameValuesHeaderAndFooterIncluded) {
    std::vector<std::string> texts;
    std::vector<plat::LRESULT> checks;
    EXPECT_EQ(OpenPageLayout([&](HWND dialog) {
                  // Left, right, top, bottom: not the order of PageMargins, which has the top
                  // second. The texts expected below follow this list.
                  for (const int id :
                       {MarginLEdit, MarginREdit, MarginTEdit, MarginBEdit, TabSizeEdit, HeaderEdit, FooterEdit}) {
                      texts.push_back(ItemText(dialog, id));
                  }
                  // These ids run in the order of the Flags members, so the expected checks read
                  // like FlagBoxes.
                  for (const int id : {612, 613, 614, 615, 619, 620}) {
                      checks.push_back(plat::SendDlgItemMessage(dialog, id, plat::BM_GETCHECK, 0, 0));
                  }
                  gui::ClickItem(dialog, OkButton);
              }),
              1);
    EXPECT_EQ(texts, (std::vector<std::string>{"0.8", "2.5", "0.1", "0.5", "4", "old header", "old footer"}));
    EXPECT_EQ(checks, (std::vector<plat::LRESULT>{1, 0, 1, 0, 1, 0}));
    // The unvisited 75 stays 75, although its edit showed 0.8.
    EXPECT_EQ(Window->MarginL, 75);
    EXPECT_EQ(Window->MarginT, 10);
    EXPECT_EQ(Window->MarginR, 250);
    EXPECT_EQ(Window->MarginB, 50);
    EXPECT_EQ(FlagsOf(*Window), FlagBoxes);
    EXPECT_EQ(Window->TabSize, 4);
    EXPECT_STREQ(Window->Header, "old header");
    EXPECT_STREQ(Window->Footer, "old footer");
    EXPECT_TRUE(Window->SettingsChanged);
    EXPECT_TRUE(Alerts.empty());
}

// An edit is read when the focus leaves it, changed or not, so the 75 shown as "0.8" becomes 80.
// The right margin is visited as well, but 250 shows as "2.5" and reads back unchanged. The top
// margin is never visited.
TEST_F(PageLayoutDialogTest, MovingTheFocusThroughAMarginStoresWhatItShows) {
    OpenPageLayout([&](HWND dialog) {
        gui::ClickItem(dialog, MarginLEdit);
        gui::PressKey(dialog, gui::Key::Tab);
        EXPECT_EQ(plat::GetFocus(), plat::GetDlgItem(dialog, MarginREdit));
        gui::ClickItem(dialog, OkButton);
    });
    EXPECT_EQ(Window->MarginL, 80);
    EXPECT_EQ(Window->MarginR, 250);
    EXPECT_EQ(Window->MarginT, 10);
}

// Clicking Ok takes the edit's text without a Tab before it. The edits hold four characters, so
// "0.125" arrives as "0.12" and gives 12, not the 13 that the full text would give. "9999" inches
// is more than the field can hold and stops at 32767.
TEST_F(PageLayoutDialogTest, TypedMarginsAndTabSizesAreTakenWhenOkIsClicked) {
    const struct {
        int Edit;
        const char* Typed;
        // Called with the window, it gives access to one of its fields for both reading and
        // writing, so the table can name the field that belongs to each edit.
        window_fields::Field Field;
        std::int16_t Stored;
    } cases[] = {
        {MarginLEdit, "1.25", window_fields::MarginL, 125}, {MarginREdit, ".5", window_fields::MarginR, 50},
        {MarginTEdit, "2", window_fields::MarginT, 200},    {MarginBEdit, "0.125", window_fields::MarginB, 12},
        {MarginLEdit, "word", window_fields::MarginL, 0},   {MarginLEdit, "", window_fields::MarginL, 0},
        {MarginLEdit, "1E1", window_fields::MarginL, 1000}, {MarginLEdit, "9999", window_fields::MarginL, 32767},
        {TabSizeEdit, "$10", window_fields::TabSize, 16},   {TabSizeEdit, "1", window_fields::TabSize, 1},
        {TabSizeEdit, "12", window_fields::TabSize, 12},    {MarginBEdit, "-0", window_fields::MarginB, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::to_string(test.Edit) + " \"" + test.Typed + "\"");
        // Starts from a value that no case stores, so an expected 0 must have been written by the
        // dialog.
        test.Field(*Window) = 75;
        OpenPageLayout([&](HWND dialog) {
            gui::ReplaceText(dialog, test.Edit, test.Typed);
            gui::ClickItem(dialog, OkButton);
        });
        EXPECT_EQ(test.Field(*Window), test.Stored);
    }
}

TEST_F(PageLayoutDialogTest, EnterInAnEditTakesWhatWasTypedThere) {
    // Each edit in turn holds the caret when Enter ends the dialog; the next run shows it.
    const struct {
        int Edit;
        const char* Typed;
        const char* ShownNextTime;
    } cases[] = {
        {MarginLEdit, "3.5", "3.5"}, {MarginREdit, "1", "1.0"},      {MarginTEdit, ".25", "0.3"},
        {MarginBEdit, "2", "2.0"},   {TabSizeEdit, "8", "8"},        {HeaderEdit, "Week 12", "Week 12"},
        {FooterEdit, "", ""},        {HeaderEdit, "Draft", "Draft"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::to_string(test.Edit) + " \"" + test.Typed + "\"");
        OpenPageLayout([&](HWND dialog) {
            gui::ReplaceText(dialog, test.Edit, test.Typed);
            // The caret must still be in the edit when Enter comes; had the focus moved on, the
            // text would have been read already and Enter would prove nothing.
            EXPECT_EQ(plat::GetFocus(), plat::GetDlgItem(dialog, test.Edit));
            gui::PressKey(dialog, gui::Key::Return);
        });
        std::string shown;
        OpenPageLayout([&](HWND dialog) {
            shown = ItemText(dialog, test.Edit);
            gui::ClickItem(dialog, plat::IDCANCEL);
        });
        // The second dialog shows the stored value in its own format, not the typed text: ".25" is
        // kept as 25 and shown as "0.3".
        EXPECT_EQ(shown, test.ShownNextTime);
    }
    // The window is not reset between the cases, so each edit's last entry remains. The header was
    // typed twice and holds "Draft".
    EXPECT_EQ(Window->MarginL, 350);
    EXPECT_EQ(Window->MarginR, 100);
    EXPECT_EQ(Window->MarginT, 25);
    EXPECT_EQ(Window->MarginB, 200);
    EXPECT_EQ(Window->TabSize, 8);
    EXPECT_STREQ(Window->Header, "Draft");
    EXPECT_STREQ(Window->Footer, "");
}

// A refused value keeps the dialog open, puts the caret back in the edit at fault and leaves its
// text selected. The same must hold for the mouse and for Enter, which is why the whole table runs
// twice.
TEST_F(PageLayoutDialogTest, ANegativeMarginOrATabSizeBelowOneIsRefusedOnItsEdit) {
    const struct {
        int Edit;
        const char* Typed;
        const char* Alert;
    } cases[] = {
        {MarginLEdit, "-1", "Alert: Margins cannot be negative"},
        {MarginREdit, "-.5", "Alert: Margins cannot be negative"},
        {MarginTEdit, "-327", "Alert: Margins cannot be negative"},
        {MarginBEdit, "-1E1", "Alert: Margins cannot be negative"},
        {TabSizeEdit, "0", "Alert: Tab size must be at least 1"},
        {TabSizeEdit, "-999", "Alert: Tab size must be at least 1"},
        {TabSizeEdit, "x", "Alert: Tab size must be at least 1"},
    };
    for (const bool byEnter : {false, true}) {
        for (const auto& test : cases) {
            SCOPED_TRACE(std::to_string(test.Edit) + " \"" + test.Typed + "\"" + (byEnter ? " Enter" : " Ok"));
            Alerts.clear();
            std::vector<plat::HWND> owners;
            // Takes the place of the fixture's responder in order to note the owner too. The
            // message box must belong to the dialog, not to the main window behind it.
            plat::SetMessageBoxResponder(
                [&](HWND owner, const std::string& text, const std::string& caption, plat::UINT) {
                    owners.push_back(owner);
                    Alerts.push_back(caption);
                    Alerts.back() += ": " + text;
                    return plat::IDOK;
                });
            OpenPageLayout([&](HWND dialog) {
                gui::ReplaceText(dialog, test.Edit, test.Typed);
                if (byEnter) {
                    gui::PressKey(dialog, gui::Key::Return);
                } else {
                    gui::ClickItem(dialog, OkButton);
                }
                // By now the message box has been answered, and the dialog must still be up to let
                // the user correct the entry.
                EXPECT_TRUE(plat::IsWindowVisible(dialog));
                EXPECT_EQ(owners, std::vector<plat::HWND>{dialog});
                EXPECT_EQ(plat::GetFocus(), plat::GetDlgItem(dialog, test.Edit));
                // Typing over the selection mends it.
                gui::Type("3");
                gui::PressKey(dialog, gui::Key::Return);
            });
            // Exactly one alert: the corrected value was accepted without a second one.
            EXPECT_EQ(Alerts, std::vector<std::string>{test.Alert});
            // Picks the field that belongs to the edit under test; what is none of the four
            // margins is the tab size.
            const std::int16_t mended = test.Edit == MarginLEdit   ? Window->MarginL
                                        : test.Edit == MarginREdit ? Window->MarginR
                                        : test.Edit == MarginTEdit ? Window->MarginT
                                        : test.Edit == MarginBEdit ? Window->MarginB
                                                                   : Window->TabSize;
            // The 3 has to replace the refused text: it gives 3 inches, or 300 hundredths, or a
            // tab size of 3. Added to the end of "-1" it would make "-13" and be refused again.
            EXPECT_EQ(mended, test.Edit == TabSizeEdit ? 3 : 300);
            // Puts back the SetUp values, so that the next case does not start from the corrected
            // ones.
            Window->SetMargins(PageMargins{75, 10, 250, 50});
            Window->SetTabSize(4);
        }
    }
}

// Here the negative value comes from the window and nobody types in the edit, yet Ok checks it all
// the same and moves the focus there. Cancel is still a way out and leaves the -50 as it was.
TEST_F(PageLayoutDialogTest, ANegativeMarginFromTheSettingsIsRefusedUntilMended) {
    Window->SetMargins(PageMargins{75, 10, 250, -50});
    OpenPageLayout([&](HWND dialog) {
        EXPECT_EQ(ItemText(dialog, MarginBEdit), "-0.5");
        gui::ClickItem(dialog, OkButton);
        EXPECT_TRUE(plat::IsWindowVisible(dialog));
        EXPECT_EQ(plat::GetFocus(), plat::GetDlgItem(dialog, MarginBEdit));
        gui::ClickItem(dialog, plat::IDCANCEL);
    });
    EXPECT_EQ(Alerts, std::vector<std::string>{"Alert: Margins cannot be negative"});
    EXPECT_EQ(Window->MarginB, -50);
}

// The left margin loses the focus to the header and is read at that moment, so this also shows
// that such a reading stays inside the dialog until Ok.
TEST_F(PageLayoutDialogTest, CancelWritesNothing) {
    OpenPageLayout([&](HWND dialog) {
        gui::ReplaceText(dialog, MarginLEdit, "3");
        gui::ReplaceText(dialog, HeaderEdit, "new header");
        gui::ClickItem(dialog, RulerBox);
        gui::ClickItem(dialog, plat::IDCANCEL);
    });
    EXPECT_EQ(Window->MarginL, 75);
    EXPECT_STREQ(Window->Header, "old header");
    EXPECT_EQ(FlagsOf(*Window), FlagBoxes);
    EXPECT_TRUE(Window->SettingsChanged);  // the command sets it whatever the dialog returned
}

// Of the 140 characters typed as a footer, 131 are kept. The second opening and Ok must give the
// same 131 again, so nothing more is lost each time the dialog is used.
TEST_F(PageLayoutDialogTest, AHeaderIsTakenAndShownNextTime) {
    const std::string longFooter(140, 'f');
    OpenPageLayout([&](HWND dialog) {
        gui::ReplaceText(dialog, HeaderEdit, "Listing of week 12");
        gui::ReplaceText(dialog, FooterEdit, longFooter);
        EXPECT_TRUE(gui::SaveScreenshot(dialog, "orb_page_layout_dialog.png"));
        gui::ClickItem(dialog, OkButton);
    });
    EXPECT_STREQ(Window->Header, "Listing of week 12");
    EXPECT_EQ(std::string(Window->Footer), std::string(131, 'f'));

    // Both start with a text the dialog never holds, so the comparison fails if the edits were not
    // read.
    std::string header = "untouched";
    std::string footer = "untouched";
    OpenPageLayout([&](HWND dialog) {
        header = ItemText(dialog, HeaderEdit);
        footer = ItemText(dialog, FooterEdit);
        gui::ClickItem(dialog, OkButton);
    });
    EXPECT_EQ(header, "Listing of week 12");
    EXPECT_EQ(footer, std::string(131, 'f'));
    EXPECT_STREQ(Window->Header, "Listing of week 12");
    EXPECT_EQ(std::string(Window->Footer), std::string(131, 'f'));
}

// Each box is tested by itself, including 623 for WrapLines, which Flags does not cover. Two
// clicks within one dialog must cancel each other out.
TEST_F(PageLayoutDialogTest, ACheckBoxStoresItsStateAndTwoClicksGiveItBack) {
    const struct {
        int Box;
        window_fields::Field Flag;
    } boxes[] = {{612, window_fields::ShowRuler},   {613, window_fields::ShowFName},
                 {614, window_fields::ShowDTStamp}, {615, window_fields::ShowPageNum},
                 {619, window_fields::ShowLineNum}, {620, window_fields::UseCCB},
                 {623, window_fields::WrapLines}};
    for (const int clicks : {1, 2}) {
        for (const auto& test : boxes) {
            SCOPED_TRACE(std::to_string(test.Box) + " clicked " + std::to_string(clicks));
            const std::int16_t before = test.Flag(*Window);
            OpenPageLayout([&](HWND dialog) {
                for (int i = 0; i < clicks; ++i) {
                    gui::ClickItem(dialog, test.Box);
                }
                gui::ClickItem(dialog, OkButton);
            });
            // One click turns 0 into 1 and 1 into 0, which 1 - before expresses as long as the
            // field holds only these two values.
            EXPECT_EQ(test.Flag(*Window), clicks == 1 ? 1 - before : before);
            // Restored so that each case changes one flag against the same background.
            test.Flag(*Window) = before;
        }
    }
}

// Takes typed values through the whole way: dialog, window, settings file and back. "1E2" is 100
// inches, or 10000 hundredths, and "9999" inches is held at 32767; the limited value has to
// survive the file as well.
TEST_F(PageLayoutDialogTest, TypedMarginsAndTabSizesKeepTheirValueThroughASave) {
    // The edits take four characters; the largest of them must read back as typed.
    OpenPageLayout([&](HWND dialog) {
        gui::ReplaceText(dialog, MarginLEdit, "99.9");
        gui::ReplaceText(dialog, MarginREdit, "1E2");
        gui::ReplaceText(dialog, MarginTEdit, "9999");
        gui::ReplaceText(dialog, TabSizeEdit, "9999");
        gui::ClickItem(dialog, OkButton);
    });
    const PageMargins typed{Window->MarginL, Window->MarginT, Window->MarginR, Window->MarginB};
    const std::int16_t tabSize = Window->TabSize;
    EXPECT_EQ(typed.MarginL, 9990);
    EXPECT_EQ(typed.MarginR, 10000);
    EXPECT_EQ(typed.MarginT, 32767);
    EXPECT_EQ(tabSize, 9999);

    Window->SetFaceIndex(0);
    Window->SaveSettings();
    // Overwrites the fields after saving, so the values compared below can only come from what
    // LoadSettings read.
    Window->SetMargins(PageMargins{1, 1, 1, 1});
    Window->SetTabSize(1);
    Window->LoadSettings();
    EXPECT_EQ(Window->MarginL, typed.MarginL);
    EXPECT_EQ(Window->MarginR, typed.MarginR);
    EXPECT_EQ(Window->MarginT, typed.MarginT);
    EXPECT_EQ(Window->TabSize, tabSize);
}
