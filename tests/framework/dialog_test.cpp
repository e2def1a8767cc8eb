// Dialog objects made from the program's templates: set-up, OK and Cancel, modal and
// modeless, items by id, and answers that are values.
#include "framework/dialog.h"

#include "framework/application.h"
#include "framework/window.h"
#include "platform/gdi.h"
#include "platform/testing.h"
#include "platform/user.h"
#include "support/gui_driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Collects what a dialog does, in order. It must outlive the dialog, whose destructor still writes
// to it, so the tests declare it before the dialog's owner.
struct Tracker {
    Log Events;
    bool MayClose = true;
};

class TrackedDialog : public fw::Dialog {
public:
    TrackedDialog(fw::WindowObject* parent, const char* name, Tracker& tracker)
        : fw::Dialog(parent, name), Track(tracker) {}
    ~TrackedDialog() override { Track.Events.push_back("freed"); }

    void SetupWindow() override {
        // The base set-up runs first, and the item is read afterwards. Getting "Cancel" back shows
        // that the template's controls already exist when SetupWindow is called.
        fw::Dialog::SetupWindow();
        char text[16] = {};
        // WM_GETTEXT takes the buffer size in wParam and its address in lParam, and the size
        // includes the terminating NUL.
        SendItemMessage(plat::IDCANCEL, plat::WM_GETTEXT, sizeof text, reinterpret_cast<plat::LPARAM>(text));
        Track.Events.push_back(std::string("setup, item 2 reads ") + text);
    }
    // The "asked" entry tells the two ways out apart: OK puts this question, Cancel does not.
    bool CanClose() override {
        Track.Events.push_back("asked");
        return Track.MayClose;
    }

private:
    Tracker& Track;
};

// Ends the observed modal run the way a user would, recording what was on the screen.
class ModalRun {
public:
    explicit ModalRun(const std::function<void(plat::HWND)>& drive) {
        // The observer holds this, which is why the object cannot be copied and why its destructor
        // removes the observer. The drive is captured by value, so the function passed in need not
        // live on.
        plat::SetModalObserver([this, drive](plat::HWND dialog) {
            ++Runs;
            drive(dialog);
            // A dialog the drive did not end would wait for a person for ever.
            if (plat::IsWindow(dialog) && plat::IsWindowVisible(dialog)) {
                plat::EndDialog(dialog, NotEnded);
            }
        });
    }
    ~ModalRun() { plat::SetModalObserver({}); }
    ModalRun(const ModalRun&) = delete;
    ModalRun& operator=(const ModalRun&) = delete;

    // Differs from IDOK (1) and IDCANCEL (2), so a dialog that had to be ended by force fails the
    // check of the result instead of hanging the run.
    static constexpr int NotEnded = 99;
    int Runs = 0;
};

using gui::ClickItem;

TEST(ModalDialog, OkAsksCanCloseAndEndsWithOne) {
    Tracker tracker;
    // Has to be in place before ExecDialog, which does not return until the dialog has ended; the
    // click is made from inside that call.
    ModalRun run([](plat::HWND dialog) { ClickItem(dialog, plat::IDOK); });

    const int result = fw::ExecDialog(std::make_unique<TrackedDialog>(nullptr, "ORB_Dlg4", tracker));

    EXPECT_EQ(result, plat::IDOK);
    EXPECT_EQ(run.Runs, 1);
    // "freed" is already in the log at this point, so ExecDialog destroys the object it was given
    // before it returns.
    EXPECT_EQ(tracker.Events, (Log{"setup, item 2 reads Cancel", "asked", "freed"}));
}

TEST(ModalDialog, OkRefusedByCanCloseKeepsTheDialogOpen) {
    Tracker tracker;
    tracker.MayClose = false;
    bool openAfterOk = false;
    ModalRun run([&openAfterOk](plat::HWND dialog) {
        ClickItem(dialog, plat::IDOK);
        // Read between the two clicks, because the dialog is gone by the time ExecDialog returns.
        openAfterOk = plat::IsWindow(dialog) && plat::IsWindowVisible(dialog);
        ClickItem(dialog, plat::IDCANCEL);
    });

    const int result = fw::ExecDialog(std::make_unique<TrackedDialog>(nullptr, "ORB_Dlg4", tracker));

    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(result, plat::IDCANCEL);
    // A single "asked" comes from the refused OK. Cancel ends the dialog even though MayClose is
    // still false.
    EXPECT_EQ(tracker.Events, (Log{"setup, item 2 reads Cancel", "asked", "freed"}));
}

TEST(ModalDialog, CancelEndsWithTwoWithoutAskingWhicheverWayItComes) {
    struct Case {
        const char* Name;
        std::function<void(plat::HWND)> Cancel;
    };
    const Case cases[] = {
        {"Cancel button", [](plat::HWND dialog) { ClickItem(dialog, plat::IDCANCEL); }},
        {"Esc", [](plat::HWND dialog) { gui::PressKey(dialog, gui::Key::Escape); }},
        {"WM_CLOSE", [](plat::HWND dialog) { plat::SendMessage(dialog, plat::WM_CLOSE, 0, 0); }},
    };
    for (const Case& c : cases) {
        Tracker tracker;
        ModalRun run(c.Cancel);
        EXPECT_EQ(fw::ExecDialog(std::make_unique<TrackedDialog>(nullptr, "ORB_Dlg4", tracker)), plat::IDCANCEL)
            << c.Name;
        EXPECT_EQ(tracker.Events, (Log{"setup, item 2 reads Cancel", "freed"})) << c.Name;
    }
}

TEST(ModalDialog, MissingTemplateGivesTwoAndFreesTheObject) {
    Tracker tracker;
    // The result is the same as for Cancel, so the return value alone does not tell a missing
    // template from a cancelled dialog. No set-up is logged, since there was no window to set up.
    EXPECT_EQ(fw::ExecDialog(std::make_unique<TrackedDialog>(nullptr, "NoSuchDlg", tracker)), plat::IDCANCEL);
    EXPECT_EQ(tracker.Events, Log{"freed"});
}

class Owner : public fw::Window {
public:
    Owner() : fw::Window(nullptr, "owner") { Attr.Style |= plat::WS_VISIBLE; }
};

TEST(ModelessDialog, CancelDestroysTheDialogAndFreesItsObject) {
    struct Case {
        const char* Name;
        std::function<void(plat::HWND)> Cancel;
    };
    const Case cases[] = {
        {"Cancel button", [](plat::HWND dialog) { ClickItem(dialog, plat::IDCANCEL); }},
        {"WM_CLOSE", [](plat::HWND dialog) { plat::SendMessage(dialog, plat::WM_CLOSE, 0, 0); }},
    };
    for (const Case& c : cases) {
        Tracker tracker;
        // Declared after the tracker and so destroyed before it, which keeps the log alive for any
        // dialog the owner still holds if a check ends the test early.
        Owner owner;
        ASSERT_TRUE(owner.Create());
        auto* dialog = fw::MakeWindow(fw::MakeChild<TrackedDialog>(&owner, "AbortDlg", tracker));
        ASSERT_NE(dialog, nullptr) << c.Name;
        // Cancelling frees the object behind dialog, so the handle is fetched now and the pointer
        // is left alone after the cancel.
        const plat::HWND hwnd = dialog->Handle();
        EXPECT_TRUE(plat::IsWindowVisible(hwnd)) << c.Name;
        EXPECT_FALSE(dialog->IsModal()) << c.Name;

        c.Cancel(hwnd);

        EXPECT_FALSE(plat::IsWindow(hwnd)) << c.Name;
        EXPECT_EQ(owner.ChildCount(), 0) << c.Name;
        EXPECT_EQ(tracker.Events, (Log{"setup, item 2 reads Cancel", "freed"})) << c.Name;
    }
}

TEST(ModelessDialog, MissingTemplateFreesTheObject) {
    Tracker tracker;
    Owner owner;
    ASSERT_TRUE(owner.Create());
    EXPECT_EQ(fw::MakeWindow(fw::MakeChild<TrackedDialog>(&owner, "NoSuchDlg", tracker)), nullptr);
    EXPECT_EQ(owner.ChildCount(), 0);
    // The object is gone although its window was never made, and "freed" appears once, so it was
    // not destroyed a second time.
    EXPECT_EQ(tracker.Events, Log{"freed"});
}

// A print-status box: its own Cancel response, which the close box must reach too.
class StatusDialog : public fw::Dialog {
public:
    StatusDialog(fw::WindowObject* parent, bool& cancelled) : fw::Dialog(parent, "AbortDlg"), Cancelled(cancelled) {}

    static const fw::ResponseTable Responses;

protected:
    const fw::ResponseTable& GetResponseTable() const override { return Responses; }

private:
    // The flag is set before the base response runs, because closing a modeless dialog frees its
    // object and no member may be touched after that. Without the base call the box would stay
    // open.
    void CancelJob(fw::Message& message) {
        Cancelled = true;
        fw::Dialog::Cancel(message);
    }
    void Colour(fw::Message& message) {
        // The high word of LParam carries the kind of control and the low word its window. Static
        // text gets the hollow brush as its answer; other kinds go on to the default.
        if (plat::HIWORD(message.LParam) == plat::CTLCOLOR_STATIC) {
            message.Result = static_cast<plat::LRESULT>(plat::GetStockObject(plat::NULL_BRUSH).Value);
        } else {
            DefaultProcessing(message);
        }
    }

    bool& Cancelled;
};

// The entry for IDCANCEL takes the place of the one in the base table linked above it, while
// messages not listed here still go to fw::Dialog.
const fw::ResponseTable StatusDialog::Responses{
    &fw::Dialog::Responses,
    {
        {fw::ControlKey(plat::IDCANCEL), fw::Respond<&StatusDialog::CancelJob>},
        {fw::MessageKey(plat::WM_CTLCOLOR), fw::Respond<&StatusDialog::Colour>},
    }};

TEST(ModelessDialog, CloseBoxRunsTheDerivedCancelResponse) {
    bool cancelled = false;
    Owner owner;
    ASSERT_TRUE(owner.Create());
    auto* dialog = fw::MakeWindow(fw::MakeChild<StatusDialog>(&owner, cancelled));
    ASSERT_NE(dialog, nullptr);
    const plat::HWND hwnd = dialog->Handle();

    // The table has no entry for WM_CLOSE. The flag can be set only if the base class turns the
    // close into the Cancel response and looks that up in the derived table.
    plat::SendMessage(hwnd, plat::WM_CLOSE, 0, 0);

    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(plat::IsWindow(hwnd));
    EXPECT_EQ(owner.ChildCount(), 0);
}

TEST(ModelessDialog, ColourResponseAnswersWithABrushAndLeavesOthersToTheDefault) {
    bool cancelled = false;
    Owner owner;
    ASSERT_TRUE(owner.Create());
    auto* dialog = fw::MakeWindow(fw::MakeChild<StatusDialog>(&owner, cancelled));
    ASSERT_NE(dialog, nullptr);
    // A memory device context is enough, since the message needs one to pass along and nothing is
    // drawn on the screen.
    const plat::HDC dc = plat::CreateCompatibleDC(plat::HDC());
    const plat::HWND item = dialog->ItemHandle(plat::IDCANCEL);
    ASSERT_TRUE(item);

    // Packed the way Colour unpacks it, with the item in the low word and the control kind in the
    // high word.
    const plat::LRESULT staticAnswer = plat::SendMessage(dialog->Handle(), plat::WM_CTLCOLOR, dc.Value,
                                                         plat::MAKELPARAM(item.Value, plat::CTLCOLOR_STATIC));
    const plat::LRESULT buttonAnswer = plat::SendMessage(dialog->Handle(), plat::WM_CTLCOLOR, dc.Value,
                                                         plat::MAKELPARAM(item.Value, plat::CTLCOLOR_BTN));

    EXPECT_EQ(staticAnswer, static_cast<plat::LRESULT>(plat::GetStockObject(plat::NULL_BRUSH).Value));
    // The default's own answer is not pinned down; it just has to differ from the hollow brush.
    EXPECT_NE(buttonAnswer, staticAnswer);
    plat::DeleteDC(dc);
    EXPECT_FALSE(cancelled);
}

}  // namespace
