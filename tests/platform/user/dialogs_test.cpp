// The dialog manager: dialogs from the program's templates, the dialog keys, the order of
// focus and click notifications, modal and modeless runs, and the item functions.
#include "platform/user/dialogs.h"

#include "platform/user/hosts.h"
#include "user_fixture.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <filesystem>
#include <functional>
#include <string>

namespace plat {
namespace {

using testing_support::Log;
using testing_support::RecordingDialogProc;
using testing_support::WindowTest;

// One control as its template should produce it. Position and size are in dialog units, which
// UnitsX and UnitsY turn into pixels before they are compared.
struct ExpectedControl {
    int Id;
    const char* ClassName;
    DWORD Style;  // beyond WS_CHILD | WS_VISIBLE
    int X, Y, Width, Height;
    // Null means the text is not compared, which differs from "", where the control must have an
    // empty text.
    const char* Text;
};

// Controls is in template order, and the test walks the dialog's children in step with it, so
// moving an entry changes what is checked.
struct ExpectedDialog {
    const char* Name;
    const char* Caption;
    DWORD Style;
    int X, Y, Width, Height;
    std::vector<ExpectedControl> Controls;
};

// The six dialogs as the program lays them out, written down here independently of their templates.
const std::vector<ExpectedDialog>& ProgramDialogs() {
    // Some ids occur twice within a dialog, such as 706 in ORB_Dlg4 and 502 in ORB_Dlg3, so an id
    // alone does not identify an entry here.
    static const std::vector<ExpectedDialog> dialogs = {
        {"ORB_Dlg2",
         "Page Layout",
         WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
         13,
         19,
         191,
         180,
         {{601, "Button", BS_DEFPUSHBUTTON | WS_TABSTOP, 53, 162, 36, 14, "Ok"},
          {2, "Button", BS_PUSHBUTTON | WS_TABSTOP, 101, 162, 40, 14, "Cancel"},
          {603, "Edit", WS_BORDER | WS_TABSTOP | ES_LEFT, 48, 16, 40, 12, "0"},
          {604, "Static", SS_RIGHT, 22, 18, 20, 8, "Left"},
          {605, "Edit", WS_BORDER | WS_TABSTOP | ES_LEFT, 48, 32, 40, 12, "0"},
          {606, "Static", SS_RIGHT, 20, 34, 24, 8, "Right"},
          {607, "Edit", WS_BORDER | WS_TABSTOP | ES_LEFT, 48, 48, 40, 12, "0"},
          {608, "Static", SS_RIGHT, 20, 50, 24, 8, "Top "},
          {609, "Edit", WS_BORDER | WS_TABSTOP | ES_LEFT, 48, 64, 40, 12, "0"},
          {610, "Static", SS_RIGHT, 16, 66, 28, 8, "Bottom"},
          {616, "Button", BS_GROUPBOX, 104, 6, 76, 112, "Format Options"},
          {611, "Button", BS_GROUPBOX, 4, 6, 92, 76, "Margins"},
          {612, "Button", BS_AUTOCHECKBOX | WS_TABSTOP, 112, 19, 48, 12, "Ruler"},
          {613, "Button", BS_AUTOCHECKBOX | WS_TABSTOP, 112, 33, 48, 12, "Filename"},
          {615, "Button", BS_AUTOCHECKBOX | WS_TABSTOP, 112, 62, 64, 12, "Page Numbers"},
          {614, "Button", BS_AUTOCHECKBOX | WS_TABSTOP, 112, 47, 65, 13, "Date/Time Stamp"},
          {617, "Edit", WS_BORDER | WS_TABSTOP | ES_LEFT, 48, 91, 40, 12, "2"},
          {618, "Static", SS_RIGHT, 11, 92, 35, 8, "Tabsize"},
          {619, "Button", BS_AUTOCHECKBOX | WS_TABSTOP, 112, 76, 64, 12, "Line Numbers"},
          {620, "Button", BS_AUTOCHECKBOX | WS_TABSTOP, 112, 90, 64, 12, "ANSI CCByte"},
          {623, "Button", BS_AUTOCHECKBOX | WS_TABSTOP, 112, 104, 66, 12, "Wrap long lines"},
          {622, "Edit", WS_BORDER | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, 35, 144, 145, 12, ""},
          {-1, "Static", SS_LEFT | WS_GROUP, 8, 146, 21, 8, "Footer"},
          {621, "Edit", WS_BORDER | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, 35, 127, 145, 12, ""},
          {-1, "Static", SS_LEFT | WS_GROUP, 5, 129, 24, 8, "Header"}}},
        {"ORB_Dlg3",
         "Print Control",
         WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
         15,
         47,
         162,
         66,
         {{503, "Static", SS_CENTER, 19, 23, 89, 12, "Centered"},
          {521, "Button", WS_TABSTOP, 123, 9, 31, 12, "OK"},
          {2, "Button", WS_TABSTOP, 123, 27, 31, 12, "Cancel"},
          {501, "Button", WS_GROUP | WS_TABSTOP, 20, 47, 31, 12, "Setup"},
          {502, "Button", WS_GROUP | WS_TABSTOP, 65, 47, 31, 12, "Change"},
          {502, "Static", SS_CENTER, 38, 8, 53, 12, "Current Printer:"}}},
        {"ORB_Dlg4",
         "Printer Font Selection",
         WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
         29,
         48,
         183,
         105,
         {{701, "ListBox", WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 10, 16, 76, 83, ""},
          {2, "Button", BS_PUSHBUTTON | WS_TABSTOP, 140, 21, 34, 12, "Cancel"},
          {702, "ListBox", WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_SORT, 99, 16, 26, 84, ""},
          {1, "Button", BS_DEFPUSHBUTTON | WS_TABSTOP, 140, 6, 34, 12, "OK"},
          {703, "Static", SS_CENTER, 8, 4, 80, 8, "Type Face"},
          {704, "Static", SS_CENTER, 97, 4, 33, 9, "Size"},
          {705, "Button", BS_RADIOBUTTON | WS_GROUP | WS_TABSTOP, 138, 53, 35, 12, "Normal"},
          {706, "Button", BS_RADIOBUTTON | WS_GROUP, 138, 66, 35, 12, "Bold"},
          {707, "Button", BS_RADIOBUTTON | WS_GROUP, 138, 79, 35, 12, "Italic"},
          {706, "Button", BS_GROUPBOX, 134, 40, 45, 57, "Type Style"}}},
        {"ORB_About",
         "About",
         WS_POPUP | WS_BORDER | WS_SYSMENU | DS_MODALFRAME,
         31,
         19,
         137,
         114,
         {{126, "Static", SS_CENTER, 18, 76, 101, 17, nullptr},
          {1, "Button", BS_DEFPUSHBUTTON | WS_TABSTOP, 52, 96, 32, 12, "OK"},
          {128, "Static", SS_CENTER | WS_GROUP, 11, 9, 114, 63, ""}}},
        {"AbortDlg",
         "Print Status",
         WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU,
         40,
         40,
         120,
         40,
         {{-1, "Static", SS_CENTER | WS_GROUP, 4, 6, 120, 12, "Printing in progress..."},
          {2, "Button", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 44, 22, 32, 14, "Cancel"}}},
        {"ChgPrnDlg",
         "Select Printer",
         WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
         10,
         48,
         212,
         92,
         {{2598, "ListBox", WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 12, 10, 156, 71, ""},
          {2599, "Button", BS_DEFPUSHBUTTON | WS_TABSTOP, 176, 16, 29, 14, "OK"},
          {2, "Button", WS_TABSTOP, 176, 42, 29, 14, "Cancel"}}},
    };
    return dialogs;
}

// A horizontal dialog unit is a quarter of the base width. With a base width of 8, 191 units give
// 191 * 8 / 4 = 382 pixels. Multiplying before dividing keeps the fraction until the final
// truncation.
int UnitsX(int units) { return units * LOWORD(GetDialogBaseUnits()) / 4; }
// A vertical unit is an eighth of the base height, so with a base height of 16, 180 units give 180
// * 16 / 8 = 360 pixels.
int UnitsY(int units) { return units * HIWORD(GetDialogBaseUnits()) / 8; }

/// Screenshots go next to the test programs, in <build>/dialog-screenshots.
std::filesystem::path ScreenshotFolder() {
    // The test program's folder is taken to sit directly below the build folder, so its parent is
    // where the screenshots belong. This needs the application object to exist already.
    const std::filesystem::path build =
        std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()).parent_path();
    std::filesystem::path folder = build / "dialog-screenshots";
    // An existing folder is not an error here, so repeated runs reuse it and overwrite pictures of
    // the same name.
    std::filesystem::create_directories(folder);
    return folder;
}

std::string TextOf(HWND hwnd) {
    char text[256];
    GetWindowText(hwnd, text, sizeof text);
    return text;
}

std::string ClassOf(HWND hwnd) {
    char name[64];
    GetClassName(hwnd, name, sizeof name);
    return name;
}

/// The control's rectangle in its dialog's client coordinates.
RECT PlaceOf(HWND control) {
    // QWidget positions are relative to the parent widget, so the result is only meaningful for a
    // direct child. The right and bottom edges are exclusive, which lets callers get the size back
    // by subtraction.
    const QWidget* widget = detail::WidgetOf(control);
    return RECT{widget->x(), widget->y(), widget->x() + widget->width(), widget->y() + widget->height()};
}

// Fixture with a visible owner window for the dialogs. Tests open a dialog by program name or from
// inline text, drive it with Qt key and mouse events, and then read the messages that
// RecordingDialogProc logged.
class UserDialogs : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        owner_ = MakeWindow();
        ShowWindow(owner_, SW_SHOW);
    }

    // Opens one of the program's own templates as a modeless dialog. It is shown explicitly
    // because most of those templates lack WS_VISIBLE. A failed creation gives a null handle,
    // which the caller has to check.
    HWND Open(const char* name) {
        const HWND dialog = CreateDialog(GetProgramInstance(), name, owner_, &RecordingDialogProc);
        if (dialog) {
            Keep(dialog);
            ShowWindow(dialog, SW_SHOW);
        }
        return dialog;
    }

    // Does the same as Open for a template written in the test itself, for cases that no program
    // dialog covers, such as one without a default button.
    HWND OpenText(const char* text) {
        const HWND dialog = detail::CreateDialogFromText(text, owner_, &RecordingDialogProc, 0);
        if (dialog) {
            Keep(dialog);
            ShowWindow(dialog, SW_SHOW);
        }
        return dialog;
    }

    static QWidget* Widget(HWND hwnd) { return detail::WidgetOf(hwnd); }

    // The key goes to whichever widget has the focus at that moment, as a real keystroke would.
    // The window passed in is only the fallback for when nothing is focused, so it does not choose
    // the target.
    static void Press(HWND toFocused, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr ? focus : Widget(toFocused), static_cast<Qt::Key>(key), modifiers);
    }

    HWND owner_;
};

// The children are walked as siblings and not looked up by id, since GetDlgItem would find only
// the first control of a repeated id. The walk also proves the creation order and that no extra
// control follows.
TEST_F(UserDialogs, EachProgramTemplateMakesItsControlsWithTheirIdsTextsStylesAndPlaces) {
    for (const ExpectedDialog& expected : ProgramDialogs()) {
        SCOPED_TRACE(expected.Name);
        const HWND dialog = Open(expected.Name);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(TextOf(dialog), expected.Caption);
        RECT client;
        GetClientRect(dialog, &client);
        // A client rectangle starts at 0,0, so right and bottom are its size. The template's width
        // and height therefore describe the client area, without the caption and border.
        EXPECT_EQ(client.right, UnitsX(expected.Width));
        EXPECT_EQ(client.bottom, UnitsY(expected.Height));

        HWND child = GetWindow(dialog, GW_CHILD);
        for (const ExpectedControl& control : expected.Controls) {
            SCOPED_TRACE(control.Id);
            ASSERT_TRUE(child);
            // The narrowing makes an id of -1 compare equal even if it comes back as the unsigned
            // 16-bit value 65535.
            EXPECT_EQ(static_cast<std::int16_t>(GetDlgCtrlID(child)), control.Id);
            EXPECT_EQ(ClassOf(child), control.ClassName);
            EXPECT_EQ(static_cast<DWORD>(GetWindowLong(child, GWL_STYLE)), control.Style | WS_CHILD | WS_VISIBLE);
            if (control.Text != nullptr) {
                EXPECT_EQ(TextOf(child), control.Text);
            }
            const RECT place = PlaceOf(child);
            EXPECT_EQ(place.left, UnitsX(control.X));
            EXPECT_EQ(place.top, UnitsY(control.Y));
            // Width is scaled on its own and not as the difference of two scaled edges, because
            // truncation can make those differ. With a base width of 7, x 5 and width 5 both scale
            // to 8, yet the edge at 10 units scales to 17, which would give a width of 9.
            EXPECT_EQ(place.right - place.left, UnitsX(control.Width));
            EXPECT_EQ(place.bottom - place.top, UnitsY(control.Height));
            child = GetWindow(child, GW_HWNDNEXT);
        }
        EXPECT_FALSE(child) << "no control beyond the template's";

        const std::filesystem::path file = ScreenshotFolder() / (std::string(expected.Name) + ".png");
        // Pending painting is done before the picture is taken. The picture is for people to look
        // at, and only the saving of it is checked.
        UpdateWindow(dialog);
        EXPECT_TRUE(Widget(dialog)->grab().save(QString::fromStdString(file.string())));
        // Each dialog is gone before the next one opens, so no dialog is affected by the focus or
        // activation of an earlier one.
        DestroyWindow(dialog);
    }
}

TEST_F(UserDialogs, TheAboutBoxReleaseLineStartsWithTheRelease) {
    const HWND dialog = Open("ORB_About");
    ASSERT_TRUE(dialog);
    // Finding the prefix at position 0 means the text starts with it. The rest of the line is left
    // open, which is why the table has no text for control 126.
    EXPECT_EQ(TextOf(GetDlgItem(dialog, 126)).rfind("Rel. 1.5", 0), 0U);
}

TEST_F(UserDialogs, EnterPressesTheDefaultButtonAndLeavesTheFocusInTheEdit) {
    const HWND dialog = Open("ORB_Dlg2");
    const HWND left = GetDlgItem(dialog, 603);
    SetFocus(left);
    ASSERT_EQ(GetFocus(), left);
    // Clearing after the focus has moved keeps the notifications of the setup out of the
    // comparison below.
    Log().clear();
    Press(dialog, Qt::Key_Return);
    // The list is compared whole, so it also proves that no EN_KILLFOCUS was sent. A procedure
    // that checks a field when it is left would not be triggered by Enter.
    EXPECT_EQ(Commands(dialog), (std::vector<std::pair<int, int>>{{601, BN_CLICKED}}));
    EXPECT_EQ(GetFocus(), left) << "Enter does not move the focus, so the edit has not been left";
}

// Uses a dialog with no BS_DEFPUSHBUTTON and no control of id 1, so the IDOK command can only come
// from the dialog manager's own fallback.
TEST_F(UserDialogs, EnterWithoutADefaultButtonSendsIdOkAndAFocusedButtonIsPressedItself) {
    const HWND dialog = OpenText(
        "dialog 10 10 100 50\nstyle WS_POPUP WS_CAPTION\ncaption \"Plain\"\n"
        "control 10 Edit 5 5 60 12 \"\" WS_BORDER WS_TABSTOP\n"
        "control 11 Button 5 25 40 14 \"Go\" WS_TABSTOP\n");
    ASSERT_TRUE(dialog);
    ASSERT_EQ(GetFocus(), GetDlgItem(dialog, 10));
    Log().clear();
    Press(dialog, Qt::Key_Return);
    EXPECT_EQ(Commands(dialog), (std::vector<std::pair<int, int>>{{IDOK, BN_CLICKED}}));

    SetFocus(GetDlgItem(dialog, 11));
    Log().clear();
    // Key_Enter is the keypad's key, whereas Key_Return above is the main one, so both are
    // covered. With a button focused, its own id 11 is sent and not IDOK.
    Press(dialog, Qt::Key_Enter);
    EXPECT_EQ(Commands(dialog), (std::vector<std::pair<int, int>>{{11, BN_CLICKED}}));
}

// The edit comes first, so it gets the focus on opening. OK is the declared default and Cancel a
// plain button, which lets the tests tell the declared default from a borrowed one.
constexpr const char* OkCancelEditTemplate =
    "dialog 10 10 120 60\nstyle WS_POPUP WS_CAPTION\ncaption \"Looks\"\n"
    "control 10 Edit 5 5 60 12 \"\" WS_BORDER WS_TABSTOP\n"
    "control 1 Button 5 25 40 14 \"OK\" BS_DEFPUSHBUTTON WS_TABSTOP\n"
    "control 2 Button 50 25 40 14 \"Cancel\" WS_TABSTOP\n";

TEST_F(UserDialogs, TheDefaultLookFollowsTheFocusedPushButtonAndReturnsToTheDefaultOne) {
    const HWND dialog = OpenText(OkCancelEditTemplate);
    ASSERT_TRUE(dialog);
    // Reads the look from the Qt button itself. A control that is no QPushButton counts as not
    // looking default, so a wrong widget type shows up as a failed step.
    const auto looksDefault = [&](int id) {
        auto* button = qobject_cast<QPushButton*>(Widget(GetDlgItem(dialog, id)));
        return button != nullptr && button->isDefault();
    };
    // The steps build on each other: each one starts with the focus where the previous one left
    // it, so they cannot be reordered or run singly.
    const struct {
        const char* Name;
        std::function<void()> Move;
        int Focused;
        bool OkLooksDefault;
        bool CancelLooksDefault;
    } steps[] = {
        {"opened: the edit", [] {}, 10, true, false},
        {"Tab to OK", [&] { Press(dialog, Qt::Key_Tab); }, 1, true, false},
        {"Tab to Cancel", [&] { Press(dialog, Qt::Key_Tab); }, 2, false, true},
        {"a click in the edit", [&] { QTest::mouseClick(Widget(GetDlgItem(dialog, 10)), Qt::LeftButton); }, 10, true,
         false},
        {"SetFocus on Cancel", [&] { SetFocus(GetDlgItem(dialog, 2)); }, 2, false, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Name);
        step.Move();
        // Lets queued focus and appearance changes take effect before the state is read.
        QApplication::processEvents();
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), step.Focused);
        EXPECT_EQ(looksDefault(1), step.OkLooksDefault);
        EXPECT_EQ(looksDefault(2), step.CancelLooksDefault);
    }
    Log().clear();
    // The last step left the focus on Cancel, so Enter must send 2 even though the template
    // declares OK as the default.
    Press(dialog, Qt::Key_Return);
    EXPECT_EQ(Commands(dialog), (std::vector<std::pair<int, int>>{{2, BN_CLICKED}}))
        << "Enter presses what looks default";
}

TEST_F(UserDialogs, FocusingTheDialogFocusesTheControlThatHadItElseTheFirstTabStop) {
    const HWND dialog = OpenText(OkCancelEditTemplate);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 10);
    SetFocus(GetDlgItem(dialog, 2));
    SetFocus(owner_);
    QApplication::processEvents();
    // Proves that the focus really left Cancel. Without this, the check after SetFocus(dialog)
    // could pass with nothing having been restored.
    ASSERT_NE(GetFocus(), GetDlgItem(dialog, 2));
    SetFocus(dialog);
    QApplication::processEvents();
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 2) << "the control that had the focus";
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    Log().clear();
    // Pressing Space through Qt's own focus widget shows that Qt and GetFocus agree on where the
    // focus is.
    QTest::keyClick(focus, Qt::Key_Space);
    EXPECT_EQ(Commands(dialog), (std::vector<std::pair<int, int>>{{2, BN_CLICKED}})) << "and Space presses it";

    // A control that went away leaves the first tab stop.
    DestroyWindow(GetDlgItem(dialog, 2));
    // The focus goes out and back in once more, so the dialog has to cope with a remembered
    // control that no longer exists. It falls back to the edit, id 10.
    SetFocus(owner_);
    SetFocus(dialog);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 10);
}

TEST_F(UserDialogs, EscapeAndTheCloseBoxSendCancelWithTheCancelButton) {
    const HWND dialog = Open("ChgPrnDlg");
    Log().clear();
    Press(dialog, Qt::Key_Escape);
    // Closing the widget takes the route of the close box. Together with Escape it must give
    // exactly two commands, and neither may destroy the dialog.
    Widget(dialog)->close();
    const auto commands = Messages(WM_COMMAND, dialog);
    ASSERT_EQ(commands.size(), 2U);
    for (const auto& command : commands) {
        EXPECT_EQ(command.WParam, static_cast<WPARAM>(IDCANCEL));
        // The low word of lParam carries the handle of the Cancel button, as if the button itself
        // had been clicked.
        EXPECT_EQ(LOWORD(command.LParam), GetDlgItem(dialog, IDCANCEL).Value);
    }
    EXPECT_TRUE(IsWindow(dialog)) << "Cancel is the procedure's to act on";
}

// The dialog has 16 tab stops and starts on 601, so 15 Tabs visit the others and the sixteenth
// comes back to 601. The order follows the template and not the ids: 615 comes before 614, and 622
// before 621.
TEST_F(UserDialogs, TabWalksTheTabStopsInTemplateOrderAndWraps) {
    const HWND dialog = Open("ORB_Dlg2");
    ASSERT_EQ(GetDlgCtrlID(GetFocus()), 601) << "WM_INITDIALOG's TRUE focuses the first tab stop";
    std::vector<int> order;
    for (int i = 0; i < 16; ++i) {
        Press(dialog, Qt::Key_Tab);
        order.push_back(GetDlgCtrlID(GetFocus()));
    }
    EXPECT_EQ(order, (std::vector<int>{2, 603, 605, 607, 609, 612, 613, 615, 614, 617, 619, 620, 623, 622, 621, 601}));
    // Going backwards from the first tab stop must wrap as well, to 621, the last one in the
    // template.
    Press(dialog, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 621);
}

TEST_F(UserDialogs, AnEditLosesTheFocusBeforeTheClickedButtonReportsItsClick) {
    const HWND dialog = Open("ORB_Dlg2");
    // Removes the template's "0", so that the typed characters are the entire text.
    SetDlgItemText(dialog, 603, "");
    QWidget* edit = Widget(GetDlgItem(dialog, 603));
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClicks(edit, "1.25");
    // Cleared only after the typing, so the EN_CHANGE notifications do not get into the list. What
    // remains is the order under test: the edit is left first, then the click is reported.
    Log().clear();
    QTest::mouseClick(Widget(GetDlgItem(dialog, 601)), Qt::LeftButton);
    EXPECT_EQ(Commands(dialog), (std::vector<std::pair<int, int>>{{603, EN_KILLFOCUS}, {601, BN_CLICKED}}));
    char text[8];
    // The returned length leaves out the terminating zero: "1.25" gives 4 and takes up 5 of the 8
    // bytes.
    EXPECT_EQ(GetDlgItemText(dialog, 603, text, sizeof text), 4);
    EXPECT_STREQ(text, "1.25");
}

TEST_F(UserDialogs, InitDialogAnsweringFalseLeavesTheFocusToTheProcedure) {
    // The answer has to be installed before Open, because WM_INITDIALOG is sent while the dialog
    // is being created. An empty optional gives no answer of the test's own for other messages.
    testing_support::Answering() = [](HWND dialog, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_INITDIALOG) {
            SetFocus(GetDlgItem(dialog, 617));
            // FALSE says that the procedure has placed the focus itself. The dialog manager must
            // then not move it to 601, the tab stop it offered.
            return FALSE;
        }
        return std::nullopt;
    };
    const HWND dialog = Open("ORB_Dlg2");
    const auto inits = Messages(WM_INITDIALOG, dialog);
    ASSERT_EQ(inits.size(), 1U);
    EXPECT_EQ(HWND(static_cast<std::uint16_t>(inits[0].WParam)), GetDlgItem(dialog, 601))
        << "wParam offers the first tab stop";
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 617);
}

TEST_F(UserDialogs, DialogBoxRunsModallyWithTheOwnerDisabledAndReturnsEndDialogsValue) {
    // Both flags start at the opposite of what is expected, so the test fails if the observer is
    // never called.
    bool ownerEnabledDuring = true;
    bool visibleDuring = false;
    // DialogBox does not return while the dialog runs, so the state has to be inspected from
    // inside the run. The click on OK then leads to WM_COMMAND with IDOK, to EndDialog and to the
    // result 77.
    SetModalObserver([&](HWND dialog) {
        ownerEnabledDuring = IsWindowEnabled(owner_) != FALSE;
        visibleDuring = IsWindowVisible(dialog) != FALSE;
        QTest::mouseClick(Widget(GetDlgItem(dialog, 1)), Qt::LeftButton);
    });
    testing_support::Answering() = [](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_COMMAND && wParam == IDOK) {
            EndDialog(dialog, 77);
            return TRUE;
        }
        return std::nullopt;
    };
    EXPECT_EQ(DialogBox(GetProgramInstance(), "ORB_Dlg4", owner_, &RecordingDialogProc), 77);
    EXPECT_FALSE(ownerEnabledDuring);
    EXPECT_TRUE(visibleDuring);
    EXPECT_TRUE(IsWindowEnabled(owner_));
    // The window function and the Qt widget are both asked, so that the two notions of enabled
    // cannot drift apart.
    EXPECT_TRUE(Widget(owner_)->isEnabled());
    const auto inits = Messages(WM_INITDIALOG);
    ASSERT_EQ(inits.size(), 1U);
    EXPECT_FALSE(IsWindow(inits[0].Hwnd)) << "the dialog is gone when DialogBox returns";
}

TEST_F(UserDialogs, TheOwnerLooksTheSameWhileAModalDialogRuns) {
    const HMENU menu = CreateMenu();
    const HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, 100, "&Open");
    AppendMenu(menu, MF_POPUP, static_cast<std::uintptr_t>(file.Value), "&File");
    const HWND owner = MakeWindow(WS_OVERLAPPEDWINDOW, 320, 240, menu);
    ShowWindow(owner, SW_SHOW);
    const HWND button = MakeChild("Button", WS_TABSTOP, 10, 10, 80, 24, owner, 5, "Push");
    UpdateWindow(owner);
    QApplication::processEvents();
    QWidget* frame = Widget(owner);
    // Takes the pixels from the screen instead of having the widget draw itself, so the comparison
    // covers what the user actually sees.
    const auto shot = [&] { return frame->screen()->grabWindow(frame->winId()).toImage(); };
    const QImage before = shot();
    QImage during;
    SetModalObserver([&](HWND dialog) {
        // Any repaint caused by disabling the owner must happen before the picture. Otherwise the
        // old pixels would be compared with themselves.
        QApplication::processEvents();
        during = shot();
        // No click or key ends this dialog, so the observer has to, or DialogBox would never
        // return.
        EndDialog(dialog, IDCANCEL);
    });
    DialogBox(GetProgramInstance(), "ORB_Dlg4", owner, &RecordingDialogProc);
    // The image stays null if the observer did not run, and comparing copies of it would tell
    // nothing about the owner.
    ASSERT_FALSE(during.isNull());
    // The dialog opens elsewhere on the screen; the owner's menu bar and button stay as they were.
    const QRect menuBar(0, 0, before.width(), detail::MenuBarHeight());
    EXPECT_EQ(during.copy(menuBar), before.copy(menuBar)) << "the menu bar is not greyed";
    // The button's origin is mapped into the frame's coordinates because the picture covers the
    // frame, whose top strip is the menu bar.
    const QRect pushed(detail::WidgetOf(button)->mapTo(frame, QPoint(0, 0)), detail::WidgetOf(button)->size());
    EXPECT_EQ(during.copy(pushed), before.copy(pushed)) << "nor are the owner's controls";
}

TEST_F(UserDialogs, ADialogOpenedByAClickedButtonTakesClicksItself) {
    // The toolbar's way: the button's click handler runs the modal dialog.
    const HWND button = MakeChild("Button", BS_PUSHBUTTON | BS_OWNERDRAW, 0, 0, 50, 50, owner_, 203);
    int result = 0;
    // Two levels share this handler. The owner's command 203 runs the dialog and stays on the
    // stack, while the dialog's command 2 arrives in a nested call and ends it. Only then is
    // result set and the outer click finished.
    testing_support::Answering() = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (hwnd == owner_ && message == WM_COMMAND && wParam == 203) {
            result = DialogBox(GetProgramInstance(), "ORB_Dlg2", owner_, &RecordingDialogProc);
            return 0;
        }
        if (message == WM_COMMAND && wParam == 2) {
            EndDialog(hwnd, 2);
            return TRUE;
        }
        return std::nullopt;
    };
    // This click happens while the toolbar button's own click is still being handled. If that
    // button kept hold of the mouse, the dialog could not be closed.
    SetModalObserver([](HWND dialog) { QTest::mouseClick(Widget(GetDlgItem(dialog, 2)), Qt::LeftButton); });
    QTest::mouseClick(Widget(button), Qt::LeftButton);
    EXPECT_EQ(result, 2);
}

// Both failures, an unknown name and a text that does not parse, give -1. The owner must still be
// enabled afterwards, or the program would be left without a usable window.
TEST_F(UserDialogs, DialogBoxWithoutItsTemplateReturnsMinusOne) {
    EXPECT_EQ(DialogBox(GetProgramInstance(), "NoSuchDialog", owner_, &RecordingDialogProc), -1);
    EXPECT_EQ(detail::DialogBoxFromText("dialog 1 2 3\n", owner_, &RecordingDialogProc, 0), -1)
        << "a template that does not parse";
    EXPECT_TRUE(IsWindowEnabled(owner_));
}

TEST_F(UserDialogs, EndDialogDuringInitDialogEndsWithoutALoop) {
    testing_support::Answering() = [](HWND dialog, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_INITDIALOG) {
            EndDialog(dialog, 5);
        }
        return std::nullopt;
    };
    // No observer is set, so nothing could end a modal loop here. Getting 5 back shows that the
    // end requested during creation is honoured before any waiting.
    EXPECT_EQ(DialogBox(GetProgramInstance(), "ChgPrnDlg", owner_, &RecordingDialogProc), 5);
}

TEST_F(UserDialogs, AModelessDialogShowsFromItsTemplateAndTakesItsPostedMessages) {
    // Open is avoided here because its ShowWindow call would hide whether WS_VISIBLE in the
    // template works by itself.
    const HWND dialog = CreateDialog(GetProgramInstance(), "AbortDlg", owner_, &RecordingDialogProc);
    ASSERT_TRUE(dialog);
    Keep(dialog);
    EXPECT_TRUE(IsWindowVisible(dialog)) << "the template has WS_VISIBLE";
    EXPECT_TRUE(IsWindowEnabled(owner_)) << "a modeless dialog leaves its owner alone";

    PostMessage(dialog, WM_USER + 9, 1, 2);
    PostMessage(owner_, WM_USER + 9, 3, 4);
    // Posted messages only wait in the queue, so clearing the log now drops earlier traffic
    // without losing the two under test.
    Log().clear();
    MSG msg;
    std::vector<bool> taken;
    // Empties the whole queue. Messages other than the two posted ones are removed and dropped,
    // because this loop never dispatches.
    while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
        if (msg.message == WM_USER + 9) {
            // A result of TRUE means that the message belonged to the dialog and has already been
            // delivered, so a program's loop must not dispatch it again. FALSE leaves it to the
            // caller.
            taken.push_back(IsDialogMessage(dialog, &msg) != FALSE);
        }
    }
    EXPECT_EQ(taken, (std::vector<bool>{true, false}));
    EXPECT_EQ(Messages(WM_USER + 9, dialog).size(), 1U);
    EXPECT_TRUE(Messages(WM_USER + 9, owner_).empty()) << "the caller dispatches what the dialog did not take";
}

// The first control in template order wins: 706 is the Bold button and not the later group box,
// and 502 is the Change button and not the static text. An unknown id gives a null handle.
TEST_F(UserDialogs, GetDlgItemFindsTheFirstControlOfASharedId) {
    const HWND fonts = Open("ORB_Dlg4");
    EXPECT_EQ(TextOf(GetDlgItem(fonts, 706)), "Bold");
    const HWND print = Open("ORB_Dlg3");
    EXPECT_EQ(TextOf(GetDlgItem(print, 502)), "Change");
    const HWND status = Open("AbortDlg");
    EXPECT_EQ(TextOf(GetDlgItem(status, -1)), "Printing in progress...");
    EXPECT_FALSE(GetDlgItem(status, 999));
}

TEST_F(UserDialogs, ItemFunctionsReachTheControlsById) {
    const HWND dialog = Open("ORB_Dlg2");
    EXPECT_EQ(IsDlgButtonChecked(dialog, 612), 0U);
    EXPECT_TRUE(CheckDlgButton(dialog, 612, 1));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 612), 1U);
    // Reads the same state by message, which shows that the button functions and BM_GETCHECK share
    // one value.
    EXPECT_EQ(SendDlgItemMessage(dialog, 612, BM_GETCHECK, 0, 0), 1);
    EXPECT_FALSE(CheckDlgButton(dialog, 999, 1));

    SetDlgItemText(dialog, 621, "A header");
    char text[5];
    // A buffer of 5 holds 4 characters and the terminating zero, so "A header" is cut to "A he"
    // and the count is of what was copied.
    EXPECT_EQ(GetDlgItemText(dialog, 621, text, sizeof text), 4);
    EXPECT_STREQ(text, "A he");
}

TEST_F(UserDialogs, TheDialogBackgroundIsTheBrushItsProcedureAnswers) {
    const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    testing_support::Answering() = [red](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        // The high word of lParam tells what is about to be painted and the low word which window.
        // Only the dialog's own background is answered, with the brush handle as the result.
        if (message == WM_CTLCOLOR && HIWORD(lParam) == CTLCOLOR_DLG) {
            return red.Value;
        }
        return std::nullopt;
    };
    const HWND dialog = Open("ChgPrnDlg");
    UpdateWindow(dialog);
    const QImage image = Widget(dialog)->grab().toImage();
    EXPECT_EQ(image.pixelColor(2, 2), QColor(255, 0, 0)) << "the client's corner, clear of every control";
    const auto colours = Messages(WM_CTLCOLOR, dialog);
    ASSERT_FALSE(colours.empty());
    EXPECT_EQ(LOWORD(colours.front().LParam), dialog.Value);
    // The dialog goes before the brush, since it could still ask for and paint with the brush as
    // long as it exists.
    DestroyWindow(dialog);
    DeleteObject(red);
}

}  // namespace
}  // namespace plat
