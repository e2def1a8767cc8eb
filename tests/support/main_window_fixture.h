#pragma once
// A shown main window over a TEST printer, with the program's modal dialogs driven from a
// test as a user would: the dialog comes up from the toolbar, the test clicks and types in
// it and ends it, and message boxes are answered and written down.

#include "app/orb_window.h"

#include "controls/bitmap_button.h"
#include "framework/window_object.h"
#include "platform/kernel.h"
#include "platform/testing.h"
#include "platform/user.h"
#include "printing/printer_font_list.h"
#include "support/gui_driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override { StartMainWindow("Courier:2:50,42", 300); }

    void TearDown() override {
        plat::SetModalObserver({});
        plat::SetMessageBoxResponder({});
        Window.reset();
        AppMainWindow = nullptr;
    }

    /// A fresh main window whose printer reports fonts (TEST syntax) at dpi.
    void StartMainWindow(const char* fonts, int dpi) {
        plat::WriteProfileString("Test,LPT1:", "Fonts", fonts);
        plat::WriteProfileString("Test,LPT1:", "LogPixelsY", std::to_string(dpi).c_str());
        StartMainWindowOn("Test", "TEST,LPT1:");
    }

    /// A fresh main window whose current printer is device with its driver and port entry.
    void StartMainWindowOn(const char* device, const char* entry) {
        Window.reset();
        AppMainWindow = nullptr;
        std::filesystem::remove(plat::WindowsDirectoryPath() + "/ORB.INI");
        plat::WriteProfileString("windows", "device", (std::string(device) + "," + entry).c_str());
        plat::WriteProfileString("devices", device, entry);
        Window = std::make_unique<OrbWindow>();
        AppMainWindow = Window.get();
        ASSERT_TRUE(Window->Create());
        plat::ShowWindow(Window->Handle(), plat::SW_SHOWNORMAL);
        gui::ProcessEvents();
        plat::SetMessageBoxResponder(
            [this](plat::HWND, const std::string& text, const std::string& caption, plat::UINT) {
                Alerts.push_back(caption + ": " + text);
                return plat::IDOK;
            });
    }

    /// Clicks a toolbar button; drive gets each modal dialog that comes up and must end it.
    /// Returns how many came up.
    int ClickToolbar(fw::WindowObject* button, const std::function<void(plat::HWND)>& drive) {
        int shown = 0;
        plat::SetModalObserver([&](plat::HWND dialog) {
            ++shown;
            drive(dialog);
            // An ended dialog is hidden at once; one still shown would hang the test.
            if (plat::IsWindow(dialog) && plat::IsWindowVisible(dialog)) {
                ADD_FAILURE() << "the test left the dialog open";
                plat::EndDialog(dialog, plat::IDCANCEL);
            }
        });
        gui::Click(button->Handle());
        plat::SetModalObserver({});
        return shown;
    }

    std::unique_ptr<OrbWindow> Window;
    std::vector<std::string> Alerts;
};
