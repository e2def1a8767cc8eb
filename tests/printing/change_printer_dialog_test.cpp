// The Select Printer dialog run from the printer object: what it lists from [devices] and
// what the user's choice writes to [windows] device=.
#include "printing/change_printer_dialog.h"

#include "platform/kernel.h"
#include "platform/qt_user.h"
#include "platform/testing.h"
#include "platform/user.h"
#include "printing/listing_printer.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int PrinterList = 2598;
constexpr const char* kCurrent = "Current,TEST,LPT9:";

std::string DeviceEntry() {
    char entry[128] = {};
    plat::GetProfileString("windows", "device", "<none>", entry, sizeof entry);
    return entry;
}

std::vector<std::string> ListEntries(plat::HWND dialog) {
    std::vector<std::string> entries;
    const plat::LRESULT count = plat::SendDlgItemMessage(dialog, PrinterList, plat::LB_GETCOUNT, 0, 0);
    for (plat::LRESULT i = 0; i < count; ++i) {
        char text[256] = {};
        plat::SendDlgItemMessage(dialog, PrinterList, plat::LB_GETTEXT, static_cast<plat::WPARAM>(i),
                                 reinterpret_cast<plat::LPARAM>(text));
        entries.emplace_back(text);
    }
    return entries;
}

void ClickButton(plat::HWND dialog, const char* title) {
    QWidget* box = plat::detail::WidgetOf(dialog);
    ASSERT_NE(box, nullptr);
    for (QPushButton* button : box->findChildren<QPushButton*>()) {
        if (button->text() == title) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    FAIL() << "no button " << title;
}

class ChangePrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::WriteProfileString("windows", "device", kCurrent);
        plat::WriteProfileString("devices", "Zed", "TEST,COM1:");
        plat::WriteProfileString("devices", "Alpha", "PDF,PDF:");
        plat::WriteProfileString("devices", "Test Printer", "TEST,LPT1:,LPT2:");
        plat::WriteProfileString("devices", "Long", std::string(100, 'v').c_str());
    }
    void TearDown() override { plat::SetModalObserver({}); }
};

}  // namespace

TEST_F(ChangePrinterTest, ListsThePrintersInFileOrderAndWritesTheChoice) {
    struct Case {
        const char* name;
        int select;  // -1: nothing selected
        const char* button;
        std::string device;
    };
    const Case cases[] = {
        {"second entry", 1, "OK", "Alpha,PDF,PDF:"},
        {"two ports", 2, "OK", "Test Printer,TEST,LPT1:,LPT2:"},
        {"nothing selected", -1, "OK", kCurrent},
        {"cancelled", 0, "Cancel", kCurrent},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        plat::WriteProfileString("windows", "device", kCurrent);
        std::vector<std::string> listed;
        int shown = 0;
        plat::SetModalObserver([&](plat::HWND dialog) {
            ++shown;
            listed = ListEntries(dialog);
            if (test.select >= 0) {
                plat::SendDlgItemMessage(dialog, PrinterList, plat::LB_SETCURSEL,
                                         static_cast<plat::WPARAM>(test.select), 0);
            }
            ClickButton(dialog, test.button);
        });
        ListingPrinter printer;
        printer.SelectPrinter(nullptr);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(listed, (std::vector<std::string>{"Zed,TEST,COM1:", "Alpha,PDF,PDF:",
                                                    "Test Printer,TEST,LPT1:,LPT2:",
                                                    "Long," + std::string(64, 'v')}));
        EXPECT_EQ(DeviceEntry(), test.device);
    }
    // The printer that reads the entry next takes the first of two ports.
    plat::WriteProfileString("windows", "device", "Test Printer,TEST,LPT1:,LPT2:");
    ListingPrinter printer;
    printer.ReadDeviceEntry();
    EXPECT_STREQ(printer.Port, "LPT1:");
}

TEST_F(ChangePrinterTest, AnEmptyDevicesSectionListsNothingAndWritesNothing) {
    plat::WriteProfileString("devices", nullptr, nullptr);
    std::vector<std::string> listed{"untouched"};
    plat::SetModalObserver([&](plat::HWND dialog) {
        listed = ListEntries(dialog);
        ClickButton(dialog, "OK");
    });
    ListingPrinter printer;
    printer.SelectPrinter(nullptr);
    EXPECT_TRUE(listed.empty());
    EXPECT_EQ(DeviceEntry(), kCurrent);
}
