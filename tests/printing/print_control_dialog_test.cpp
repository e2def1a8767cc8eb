// The Print Control dialog as the user meets it: opened from the toolbar's Print button,
// driven with clicks, its effects read from the TEST driver's log, WIN.INI and the main
// window's font choice.
#include "printing/print_control_dialog.h"

#include "app/orb_window.h"
#include "controls/bitmap_button.h"
#include "document/line_list.h"
#include "platform/kernel.h"
#include "platform/testing.h"
#include "platform/user.h"
#include "printing/change_printer_dialog_ids.h"
#include "printing/print_control_dialog_ids.h"
#include "printing/printer_font_list.h"
#include "printing/printer_test_fixture.h"
#include "support/gui_driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace PrintControlIds;

using printer_fixture::PrinterTest;

using ChangePrinterIds::PrinterList;

using gui::ClickButton;

/// Whether a button shows the dotted focus mark 4 pixels inside its edges, read from the
/// screen: along the mark's top line dark and light pixels alternate.
bool ShowsFocusMark(plat::HWND button) {
    const gui::Screenshot shot = gui::OnScreen(button);
    // Reports the missing button as a failure of its own, since a bare false would read as a
    // button without the mark. ASSERT can't be used in a function that returns a value.
    if (shot.Empty()) {
        ADD_FAILURE() << "no such button on the screen";
        return false;
    }
    const plat::COLORREF ink = gui::ButtonTextColour(button);
    constexpr int Inset = 4;
    int alternations = 0;
    // The loop compares x with x + 1, so the last pixel read is the one at this position. A button
    // 80 pixels wide gives last = 74 and the pairs from 4/5 to 73/74, 70 in all.
    const int last = shot.Width - Inset - 2;
    for (int x = Inset; x < last; ++x) {
        alternations += (shot.At(x, Inset) == ink) != (shot.At(x + 1, Inset) == ink) ? 1 : 0;
    }
    // One pair may fail to alternate, so 69 of 70 are enough. The minimum width keeps a tiny
    // button from passing on a handful of pixels.
    return last - Inset > 10 && alternations >= last - Inset - 1;
}

// The buffer starts zeroed, so an item that delivers nothing reads as an empty string.
std::string ItemText(plat::HWND dialog, int id) {
    char text[128] = {};
    plat::GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

std::string DeviceEntry() {
    char entry[128] = {};
    plat::GetProfileString("windows", "device", "", entry, sizeof entry);
    return entry;
}

/// The shown main window with a one-line document and a face chosen at 12 points.
class PrintControlTest : public PrinterTest {
protected:
    // The window is created after the [devices] entries are written, shown, and given its events
    // before a test clicks on it. The font list must already have entries then, because index 0 is
    // chosen from it next.
    void SetUp() override {
        PrinterTest::SetUp();
        plat::WriteProfileString("devices", "Test Printer", "TEST,LPT1:");
        plat::WriteProfileString("devices", "Other", "TEST,LPT2:");
        Main = std::make_unique<OrbWindow>();
        // A plain pointer to the object that Main owns, set before Create so that it is there for
        // code that runs during creation.
        AppMainWindow = Main.get();
        ASSERT_TRUE(Main->Create());
        plat::ShowWindow(Main->Handle(), plat::SW_SHOWNORMAL);
        gui::ProcessEvents();
        Main->Lines->Insert(std::make_unique<LineItem>("hello"));
        ASSERT_GT(Main->FontList->Count(), 0);
        Main->SetFaceIndex(0);
        Main->FontSize = 12;
    }
    // The global pointer is cleared before the window is destroyed, so it never points to a
    // deleted object, and the base fixture is taken down last, after the window that used its
    // printer.
    void TearDown() override {
        plat::SetModalObserver({});
        AppMainWindow = nullptr;
        Main.reset();
        PrinterTest::TearDown();
    }

    /// Clicks Print and hands every modal dialog that comes up to drive, in order.
    void ClickPrint(const std::function<void(plat::HWND)>& drive) {
        // Limits the log to what this one click causes, which lets the tests count contexts and
        // jobs exactly.
        ClearLog();
        plat::SetModalObserver([&](plat::HWND dialog) {
            // Tells the two dialogs apart by the printer list, which Print Control lacks. A dialog
            // opened from inside drive comes through here again before the outer call has
            // returned, so Shown has them in opening order. The names add up over several clicks;
            // tests that compare them in a loop clear Shown first.
            Shown.push_back(plat::GetDlgItem(dialog, PrinterList) ? "Select Printer" : "Print Control");
            drive(dialog);
        });
        // The click comes back when the dialogs are done, so the observer's references to drive
        // and to the test's variables stay valid for as long as it is set.
        gui::Click(Main->PrintButton->Handle());
        plat::SetModalObserver({});
    }

    // A reset shows in three places at once: no face chosen, the size back at 10 and the font list
    // emptied. Checking all three keeps a half-done reset from passing.
    bool FontChoiceReset() const {
        return Main->FaceIndex == NoFaceChosen && Main->FontSize == 10 && Main->FontList->Count() == 0;
    }

    std::unique_ptr<OrbWindow> Main;
    std::vector<std::string> Shown;
};

}  // namespace

TEST_F(PrintControlTest, OkPrintsTheDocument) {
    std::string name;
    ClickPrint([&](plat::HWND dialog) {
        name = ItemText(dialog, PrinterName);
        ClickButton(dialog, "OK");
    });
    EXPECT_EQ(Shown, (std::vector<std::string>{"Print Control"}));
    EXPECT_EQ(name, "Test Printer");
    // Under the default header (information line and ruler), the numbered line.
    const std::vector<std::string> drawn = JobLines({"TEXTOUT "});
    // Asserted and not just expected, because the lines are then read by index.
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_NE(drawn[0].find("page:  1"), std::string::npos);
    EXPECT_NE(drawn[1].find("     |...+....1"), std::string::npos);
    // The third line stands at y 100 because a line is 50 units high: 12 points at 300 dots per
    // inch are 12 * 300 / 72 = 50, and two header lines come before it.
    EXPECT_EQ(drawn[2], R"(TEXTOUT 0 100 "    1 hello")");
    const std::vector<std::string> escapes = JobLines({"ESCAPE STARTDOC", "ESCAPE ENDDOC"});
    EXPECT_EQ(escapes, (std::vector<std::string>{"ESCAPE STARTDOC -> 1", "ESCAPE ENDDOC -> 1"}));
    EXPECT_TRUE(Messages.empty());
    EXPECT_EQ(Main->FaceIndex, 0);
    // The job has given the main window back.
    EXPECT_TRUE(plat::IsWindowEnabled(Main->Handle()));
}

// Runs once with a configured printer and once without any. The box has to open in both cases,
// with an empty name in the second.
TEST_F(PrintControlTest, CancelShowsThePrinterAndDoesNothingElse) {
    struct Case {
        const char* Entry;  // null: no printer configured
        const char* Name;
    };
    const Case cases[] = {{"Test Printer,TEST,LPT1:", "Test Printer"}, {nullptr, ""}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        SetDeviceEntry(test.Entry);
        Shown.clear();
        // Differs from both expected names, so an observer that was never called can't pass for an
        // empty printer name.
        std::string name = "untouched";
        ClickPrint([&](plat::HWND dialog) {
            name = ItemText(dialog, PrinterName);
            ClickButton(dialog, "Cancel");
        });
        EXPECT_EQ(Shown, (std::vector<std::string>{"Print Control"}));
        EXPECT_EQ(name, test.Name);
        // Not even a context may be created, so the name in the box has to come from somewhere
        // other than an opened printer.
        EXPECT_TRUE(JobLines({"CREATEDC ", "ESCAPE ", "TEXTOUT "}).empty());
        EXPECT_TRUE(Messages.empty());
        EXPECT_EQ(Main->FaceIndex, 0);
        EXPECT_EQ(Main->FontSize, 12);
    }
}

TEST_F(PrintControlTest, APrintMakesOnlyTheJobsPrinterContext) {
    // Making a context realises the printer's device, paper and fonts: the box's printer name
    // comes from WIN.INI, and the job's own context measures the page before the job starts.
    struct Case {
        const char* Name;
        const char* Button;
        const char* VertRes;  // the TEST printer's page height; 150 holds no line at 12 points
        const char* Fail;
        int JobContexts;
        const char* Message;  // none when empty
        // Counts attempts, not successes: the printer that fails to start still logs one STARTDOC,
        // while the page that is too small is refused before any.
        int StartDocs;
    };
    const Case cases[] = {
        {"printed", "OK", "3150", "", 1, "", 1},
        {"cancelled in the box", "Cancel", "3150", "", 0, "", 0},
        {"page too small", "OK", "150", "", 1, "The page is too small for the margins and font", 0},
        {"printer that does not start", "OK", "3150", "STARTDOC", 1,
         "Printer Initialization Failed\nSTARTDOC failed as the printer's settings ask", 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        // Both settings are written for each case, so the small page or the failure of one case
        // doesn't carry over into the next.
        plat::WriteProfileString(printer_fixture::Section, "VertRes", test.VertRes);
        plat::WriteProfileString(printer_fixture::Section, "Fail", test.Fail);
        Messages.clear();
        ClickPrint([&](plat::HWND dialog) { ClickButton(dialog, test.Button); });
        EXPECT_EQ(JobLines({"CREATEIC "}).size(), 0u);
        EXPECT_EQ(JobLines({"CREATEDC "}).size(), static_cast<std::size_t>(test.JobContexts));
        // As many contexts are deleted as were created, also when the job is refused or fails to
        // start.
        EXPECT_EQ(JobLines({"DELETEDC"}).size(), static_cast<std::size_t>(test.JobContexts));
        EXPECT_EQ(JobLines({"ESCAPE STARTDOC"}).size(), static_cast<std::size_t>(test.StartDocs));
        std::vector<std::string> texts;
        for (const auto& message : Messages) {
            texts.push_back(message.Text);
        }
        EXPECT_EQ(texts, test.Message[0] != '\0' ? std::vector<std::string>{test.Message} : std::vector<std::string>{});
    }
    // A null value removes the key, so the driver is back at its default settings for whatever
    // runs next.
    plat::WriteProfileString(printer_fixture::Section, "VertRes", nullptr);
    plat::WriteProfileString(printer_fixture::Section, "Fail", nullptr);
}

// Clicks Setup and then cancels the Print Control box. The reset must depend on the answer in the
// driver's setup alone: cancelling the box afterwards neither causes it nor takes it back.
TEST_F(PrintControlTest, SetupResetsTheFontChoiceOnlyWhenItsDialogWasConfirmed) {
    struct Case {
        const char* Name;
        const char* Entry;
        const char* Answer;  // the TEST driver's setup: OK unless Cancel
        std::vector<std::string> DriverCalls;
        std::vector<std::string> Messages;
        bool Reset;
    };
    const Case cases[] = {
        {"confirmed", "Test Printer,TEST,LPT1:", "", {"EXTDEVICEMODE Test Printer LPT1: 5"}, {}, true},
        {"cancelled", "Test Printer,TEST,LPT1:", "Cancel", {"EXTDEVICEMODE Test Printer LPT1: 5"}, {}, false},
        {"driver missing", "Gone,NODRIVER,LPT1:", "", {}, {"Failed to load Printer driver"}, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        plat::WriteProfileString(printer_fixture::Section, "SetupAnswer", test.Answer);
        SetDeviceEntry(test.Entry);
        // A confirmed setup in the case before has emptied the list and dropped the face. The
        // fonts are loaded again after the device entry is set, so they belong to this case's
        // printer, and only then are face and size chosen.
        Main->ResetFontChoice();
        Main->LoadPrinterFonts();
        Main->SetFaceIndex(0);
        Main->FontSize = 12;
        // Remembered because the number depends on the printer of the case; an untouched choice
        // must leave exactly as many entries.
        const int faces = Main->FontList->Count();
        Messages.clear();
        bool stayedOpen = false;
        ClickPrint([&](plat::HWND dialog) {
            ClickButton(dialog, "Setup");
            // Has to be read inside the observer, between the two clicks, because after Cancel the
            // dialog is closed in any case.
            stayedOpen = plat::IsWindow(dialog) && plat::IsWindowVisible(dialog);
            ClickButton(dialog, "Cancel");
        });
        EXPECT_TRUE(stayedOpen);
        // Compares the whole list of driver calls: one call for the installed driver, whether
        // confirmed or cancelled, and none when the driver could not be loaded.
        EXPECT_EQ(JobLines({"EXTDEVICEMODE ", "DEVICEMODE "}), test.DriverCalls);
        std::vector<std::string> texts;
        for (const auto& message : Messages) {
            texts.push_back(message.Text);
            EXPECT_EQ(message.Caption, "Check Printer setup");
        }
        EXPECT_EQ(texts, test.Messages);
        EXPECT_EQ(FontChoiceReset(), test.Reset);
        if (!test.Reset) {
            EXPECT_EQ(Main->FaceIndex, 0);
            EXPECT_EQ(Main->FontSize, 12);
            EXPECT_EQ(Main->FontList->Count(), faces);
        }
        // Running the setup must not open a printer context.
        EXPECT_TRUE(JobLines({"CREATEDC "}).empty());
    }
    plat::WriteProfileString(printer_fixture::Section, "SetupAnswer", nullptr);
}

TEST_F(PrintControlTest, PrintAfterACancelledSetupPrintsWithTheChosenFont) {
    plat::WriteProfileString(printer_fixture::Section, "SetupAnswer", "Cancel");
    // Both clicks go to the same dialog, so this covers what a cancelled setup leaves behind for a
    // print started straight afterwards.
    ClickPrint([&](plat::HWND dialog) {
        ClickButton(dialog, "Setup");
        ClickButton(dialog, "OK");
    });
    plat::WriteProfileString(printer_fixture::Section, "SetupAnswer", nullptr);
    EXPECT_TRUE(Messages.empty());
    // 12 points at the TEST printer's 300 dots per inch.
    const std::vector<std::string> selected = JobLines({"SELECTFONT "});
    // Stops here when nothing was selected, since front() on an empty vector is undefined.
    ASSERT_FALSE(selected.empty());
    EXPECT_EQ(selected.front(), R"(SELECTFONT "Courier" 50 400 0)");
    // The same three lines as in a print without Setup: two of header and the numbered text.
    EXPECT_EQ(JobLines({"TEXTOUT "}).size(), 3u);
}

TEST_F(PrintControlTest, OpensWithTheFocusMarkOnOk) {
    // Both flags start as the opposite of what is expected, so the test fails if the observer
    // never runs.
    bool okMarked = false;
    bool cancelMarked = true;
    std::string focus;
    ClickPrint([&](plat::HWND dialog) {
        // Lets the dialog paint first; the mark is read from screen pixels, which would otherwise
        // show the state before the drawing.
        gui::ProcessEvents();
        focus = ItemText(dialog, plat::GetDlgCtrlID(plat::GetFocus()));
        okMarked = ShowsFocusMark(gui::ButtonTitled(dialog, "OK"));
        cancelMarked = ShowsFocusMark(gui::ButtonTitled(dialog, "Cancel"));
        ClickButton(dialog, "Cancel");
    });
    EXPECT_EQ(focus, "OK");
    EXPECT_TRUE(okMarked) << "the focused OK button shows it on the screen";
    EXPECT_FALSE(cancelMarked);
}

// Checks the focus in two ways: by asking which control has it, and by pressing Space and seeing
// which button reacts. The second catches a focus that is reported correctly but doesn't receive
// the keys.
TEST_F(PrintControlTest, AfterSetupTheFocusIsBackOnTheControlThatHadIt) {
    struct Case {
        const char* Name;
        const char* Entry;
        bool ClickSetup;  // else the program sends Setup while OK has the focus
        const char* FocusAfter;
        // Two for the PDF printer, one from the Setup click and one from Space pressing Setup
        // again. The TEST driver answers without a dialog, so its cases expect 0.
        int SetupDialogs;  // the driver's own dialogs shown, Space's included
    };
    const Case cases[] = {
        {"Setup clicked, the driver shows nothing", "Test Printer,TEST,LPT1:", true, "Setup", 0},
        {"Setup from the program, OK focused", "Test Printer,TEST,LPT1:", false, "OK", 0},
        {"Setup clicked, its dialog cancelled", "PDF Printer,PDF,PDF:", true, "Setup", 2},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        SetDeviceEntry(test.Entry);
        int setupDialogs = 0;
        // Answers each driver dialog with Escape, which keeps the test from waiting on it, and
        // counts it. The observer lasts for one case, as does its counter.
        plat::ScopedDriverDialogObserver cancelling([&](plat::DriverDialogView& setup) {
            ++setupDialogs;
            setup.PressEscape();
        });
        std::string focusAfter;
        std::string pressedBySpace;
        ClickPrint([&](plat::HWND dialog) {
            if (test.ClickSetup) {
                ClickButton(dialog, "Setup");
            } else {
                // Sends the message a button click would cause, with the button's window and the
                // notification code packed into lParam. As no real click takes place, the focus
                // isn't moved to Setup and stays on OK.
                plat::SendMessage(dialog, plat::WM_COMMAND, SetupButton,
                                  plat::MAKELPARAM(plat::GetDlgItem(dialog, SetupButton).Value, plat::BN_CLICKED));
            }
            gui::ProcessEvents();
            focusAfter = ItemText(dialog, plat::GetDlgCtrlID(plat::GetFocus()));
            const plat::HWND focused = gui::FocusedWindow();
            // Without a focused window there is nothing to press Space on. The dialog is cancelled
            // so that ClickPrint can return, and pressedBySpace stays empty, which fails the
            // comparison below.
            if (!focused) {
                ClickButton(dialog, "Cancel");
                return;
            }
            // Clears away the line that the first Setup left in the log, so an EXTDEVICEMODE found
            // later can only come from Space.
            ClearLog();
            const int dialogsBefore = setupDialogs;
            gui::PressKey(focused, gui::Key::Space);
            gui::ProcessEvents();
            // When OK was pressed the dialog has gone, and there is no Cancel button left to
            // click, so the observer must leave here.
            if (!plat::IsWindow(dialog) || !plat::IsWindowVisible(dialog)) {
                pressedBySpace = "OK";  // it printed and ended the dialog
                return;
            }
            // Two signs are needed because the drivers differ: the PDF printer's setup shows in
            // the dialog count, the TEST driver's only in the log.
            const bool setupAgain = setupDialogs > dialogsBefore || !JobLines({"EXTDEVICEMODE "}).empty();
            pressedBySpace = setupAgain ? "Setup" : "nothing";
            ClickButton(dialog, "Cancel");
        });
        EXPECT_EQ(focusAfter, test.FocusAfter);
        EXPECT_EQ(pressedBySpace, test.FocusAfter) << "Space presses the focused button";
        EXPECT_EQ(setupDialogs, test.SetupDialogs);
    }
}

// Three printers set against the chosen Courier at 12 points: Plain lacks the face, Raster has it
// in other sizes only, and Other uses the TEST driver on another port. Going back to the same
// printer and cancelling must both leave the choice alone.
TEST_F(PrintControlTest, ChangeToAnotherPrinterKeepsTheFaceItOffersAndResetsOtherwise) {
    plat::WriteProfileString("devices", "Plain", "TEST,LPT3:");
    plat::WriteProfileString("Plain,LPT3:", "Fonts", "Helvetica:2:50");
    plat::WriteProfileString("devices", "Raster", "TEST,LPT4:");
    plat::WriteProfileString("Raster,LPT4:", "Fonts", "Courier:1:42,33");  // 10 and 8 points
    struct Case {
        const char* Name;
        const char* Picked;  // the list entry chosen; none: Cancel
        const char* DeviceAfter;
        bool Reset;
        std::int16_t SizeAfter;
    };
    // Two cases end at size 10 for different reasons. On Plain the whole choice is reset and 10 is
    // the default; on Raster the face stays and 12 gives way to 10, the nearer of its sizes 10 and
    // 8. Reset tells them apart.
    const Case cases[] = {
        {"the same face there", "Other,TEST,LPT2:", "Other,TEST,LPT2:", false, 12},
        {"no such face there", "Plain,TEST,LPT3:", "Plain,TEST,LPT3:", true, 10},
        {"the face without that size", "Raster,TEST,LPT4:", "Raster,TEST,LPT4:", false, 10},
        {"the current printer again", "Test Printer,TEST,LPT1:", "Test Printer,TEST,LPT1:", false, 12},
        {"cancelled", nullptr, "Test Printer,TEST,LPT1:", false, 12},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        SetDeviceEntry("Test Printer,TEST,LPT1:");
        Main->ResetFontChoice();
        Main->LoadPrinterFonts();
        Main->SetFaceIndex(0);
        Main->FontSize = 12;
        // Sets bold in addition, so the check further down can tell whether the style survives a
        // change of printer along with the face.
        Main->SetFontStyle(0, 1, 0);
        Shown.clear();
        ClickPrint([&](plat::HWND dialog) {
            // The same function serves both dialogs. Its first call finds no printer list and
            // clicks Change; the second call, for Select Printer, happens within that click.
            if (!plat::GetDlgItem(dialog, PrinterList)) {
                ClickButton(dialog, "Change");
            } else if (test.Picked == nullptr) {
                ClickButton(dialog, "Cancel");
            } else {
                // Starting at -1 searches the whole list from its top. LB_SELECTSTRING matches the
                // beginning of an entry, so the complete text is given to pick exactly one.
                plat::SendDlgItemMessage(dialog, PrinterList, plat::LB_SELECTSTRING, static_cast<plat::WPARAM>(-1),
                                         reinterpret_cast<plat::LPARAM>(test.Picked));
                ClickButton(dialog, "OK");
            }
        });
        EXPECT_EQ(Shown, (std::vector<std::string>{"Print Control", "Select Printer"}));
        EXPECT_EQ(DeviceEntry(), test.DeviceAfter);
        EXPECT_EQ(FontChoiceReset(), test.Reset);
        EXPECT_EQ(Main->FontSize, test.SizeAfter);
        if (!test.Reset) {
            // Makes sure the index lies inside the list, which may be a different printer's by
            // now, before an element is taken from it.
            ASSERT_GT(Main->FontList->Count(), Main->FaceIndex);
            // The face is compared by name, because its index in another printer's list may be a
            // different one.
            EXPECT_STREQ(Main->FontList->At(Main->FaceIndex)->LogFont.lfFaceName, "Courier");
            EXPECT_EQ(Main->Bold, 1);
        }
        // Has to stand before the print request below, which is allowed to open a printer context.
        EXPECT_TRUE(JobLines({"CREATEDC "}).empty());
        Messages.clear();
        // Asks for a print without the dialog, to show what the choice is worth: after a reset the
        // user is told to select a font, otherwise no message comes up.
        Main->Send(WM_PRINTNOW, 0, 0);
        const std::vector<std::string> refused =
            test.Reset ? std::vector<std::string>{"You need to select a font - click the font button"}
                       : std::vector<std::string>{};
        std::vector<std::string> texts;
        for (const auto& message : Messages) {
            texts.push_back(message.Text);
        }
        EXPECT_EQ(texts, refused);
    }
}
