// The Select Printer dialog run from the printer object: what it lists from [devices] and
// what the user's choice writes to [windows] device=.
#include "printing/change_printer_dialog.h"

#include "platform/kernel.h"
#include "platform/testing.h"
#include "platform/user.h"
#include "printing/change_printer_dialog_ids.h"
#include "printing/listing_printer.h"
#include "support/gui_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ChangePrinterIds;

// Names a printer that SetUp doesn't put into [devices], so an entry left alone can't be mistaken
// for one picked from the list. The cases that must write nothing expect exactly this text.
constexpr const char* CurrentEntry = "Current,TEST,LPT9:";

std::string DeviceEntry() {
    char entry[8192] = {};
    plat::GetProfileString("windows", "device", "<none>", entry, sizeof entry);
    return entry;
}

// Asks the list box for its count and then for one string after another, in list order. The dialog
// must still exist, so the tests call this from the modal observer and compare the result later.
std::vector<std::string> ListEntries(plat::HWND dialog) {
    std::vector<std::string> entries;
    const plat::LRESULT count = plat::SendDlgItemMessage(dialog, PrinterList, plat::LB_GETCOUNT, 0, 0);
    for (plat::LRESULT i = 0; i < count; ++i) {
        const plat::LRESULT length =
            plat::SendDlgItemMessage(dialog, PrinterList, plat::LB_GETTEXTLEN, static_cast<plat::WPARAM>(i), 0);
        // LB_GETTEXTLEN doesn't count the terminating null that LB_GETTEXT writes, hence one
        // character more: a length of 13 needs 14.
        std::string text(static_cast<std::size_t>(length) + 1, '\0');
        plat::SendDlgItemMessage(dialog, PrinterList, plat::LB_GETTEXT, static_cast<plat::WPARAM>(i),
                                 reinterpret_cast<plat::LPARAM>(text.data()));
        // Going through c_str() drops the extra null again; with it inside the string, a
        // comparison with the expected text would fail.
        entries.emplace_back(text.c_str());
    }
    return entries;
}

using gui::ClickButton;

class ChangePrinterTest : public ::testing::Test {
protected:
    // The names are written in an order that isn't alphabetical (Zed before Alpha), so a sorted
    // list would be noticed. The value of Long has 100 characters and no comma, so it shows
    // whether an entry is listed whole whatever its form.
    void SetUp() override {
        plat::WriteProfileString("windows", "device", CurrentEntry);
        plat::WriteProfileString("devices", "Zed", "TEST,COM1:");
        plat::WriteProfileString("devices", "Alpha", "PDF,PDF:");
        plat::WriteProfileString("devices", "Test Printer", "TEST,LPT1:,LPT2:");
        plat::WriteProfileString("devices", "Long", std::string(100, 'v').c_str());
    }
    // The observers capture local variables of a test by reference. Taking the observer away here,
    // which also happens after a failed ASSERT, keeps a later dialog from calling into variables
    // that are gone.
    void TearDown() override { plat::SetModalObserver({}); }
};

}  // namespace

TEST_F(ChangePrinterTest, ListsThePrintersInFileOrderAndWritesTheChoice) {
    struct Case {
        const char* Name;
        int Select;  // -1: nothing selected
        const char* Button;
        std::string Device;
    };
    const Case cases[] = {
        {"second entry", 1, "OK", "Alpha,PDF,PDF:"},
        {"two ports", 2, "OK", "Test Printer,TEST,LPT1:,LPT2:"},
        {"nothing selected", -1, "OK", CurrentEntry},
        {"cancelled", 0, "Cancel", CurrentEntry},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        // An earlier case may have written its choice. Without this reset, "nothing selected"
        // would start from the Test Printer entry left by "two ports".
        plat::WriteProfileString("windows", "device", CurrentEntry);
        std::vector<std::string> listed;
        int shown = 0;
        // Has to be set before SelectPrinter, because it runs while that call is still inside the
        // dialog. By the time the call returns, shown and listed are filled and can be checked.
        plat::SetModalObserver([&](plat::HWND dialog) {
            ++shown;
            listed = ListEntries(dialog);
            // With -1 the list is left as the dialog opened it, and OK is then expected to leave
            // the entry as it was.
            if (test.Select >= 0) {
                plat::SendDlgItemMessage(dialog, PrinterList, plat::LB_SETCURSEL,
                                         static_cast<plat::WPARAM>(test.Select), 0);
            }
            ClickButton(dialog, test.Button);
        });
        ListingPrinter printer;
        printer.SelectPrinter(nullptr);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(listed, (std::vector<std::string>{"Zed,TEST,COM1:", "Alpha,PDF,PDF:", "Test Printer,TEST,LPT1:,LPT2:",
                                                    "Long," + std::string(100, 'v')}))
            << "every entry whole";
        EXPECT_EQ(DeviceEntry(), test.Device);
    }
    // The printer that reads the entry next takes the first of two ports.
    plat::WriteProfileString("windows", "device", "Test Printer,TEST,LPT1:,LPT2:");
    ListingPrinter printer;
    printer.ReadDeviceEntry();
    EXPECT_STREQ(printer.Port, "LPT1:");
}

TEST_F(ChangePrinterTest, AnEmptyDevicesSectionListsNothingAndWritesNothing) {
    // A null key removes the whole [devices] section, including the four printers from SetUp.
    plat::WriteProfileString("devices", nullptr, nullptr);
    // Starts with an element so that an empty result proves the observer ran and read an empty
    // list.
    std::vector<std::string> listed{"untouched"};
    plat::SetModalObserver([&](plat::HWND dialog) {
        listed = ListEntries(dialog);
        ClickButton(dialog, "OK");
    });
    ListingPrinter printer;
    printer.SelectPrinter(nullptr);
    EXPECT_TRUE(listed.empty());
    EXPECT_EQ(DeviceEntry(), CurrentEntry);
}

TEST_F(ChangePrinterTest, EveryPrinterIsListedAndALongPortPathIsChosenWhole) {
    // Far more printers than a 4 KB key list holds, and a port that is a long path.
    plat::WriteProfileString("devices", nullptr, nullptr);
    std::vector<std::string> expected;
    {
        // The batch has its own block so that it is over before the long entry is written singly
        // below. Commit must return 0 first, or the expected list would describe printers that
        // were not stored.
        plat::ProfileWriteBatch batch("WIN.INI");
        for (int i = 0; i < 300; ++i) {
            const std::string key = "Queue number " + std::to_string(i) + " on the third floor";
            plat::WriteProfileString("devices", key.c_str(), "CUPS,CUPS:");
            expected.push_back(key + ",CUPS,CUPS:");
        }
        ASSERT_EQ(batch.Commit(), 0);
    }
    // The port is 14 + 180 + 19 = 213 characters long and contains a blank, so both a short buffer
    // and a split at blanks would show.
    const std::string port = "/srv/listings/" + std::string(180, 'p') + "/nightly report.pdf";
    const std::string device = "Archive of the nightly listings " + std::string(80, 'a');  // 111 characters
    plat::WriteProfileString("devices", device.c_str(), ("PDF," + port).c_str());
    expected.push_back(device + ",PDF," + port);

    std::vector<std::string> listed;
    plat::SetModalObserver([&](plat::HWND dialog) {
        listed = ListEntries(dialog);
        // Indexes count from zero: the queues take 0 to 299, so 300 is the long entry written
        // after them.
        plat::SendDlgItemMessage(dialog, PrinterList, plat::LB_SETCURSEL, 300, 0);
        ClickButton(dialog, "OK");
    });
    ListingPrinter printer;
    printer.SelectPrinter(nullptr);
    EXPECT_EQ(listed.size(), expected.size());
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(DeviceEntry(), device + ",PDF," + port);
    // Reads the entry that the dialog has just written with the same printer object, which shows
    // that the long text also comes apart correctly into device, driver and port.
    printer.ReadDeviceEntry();
    EXPECT_EQ(std::string(printer.Device), device);
    EXPECT_STREQ(printer.Driver, "PDF");
    EXPECT_EQ(std::string(printer.Port), port) << "the port is not cut";
}
