#pragma once
// A shown main window over a TEST printer, with the program's modal dialogs driven from a
// test as a user would: the dialog comes up from the toolbar, the test clicks and types in
// it and ends it, and message boxes are answered and written down.

#include "app/orb_window.h"

#include "controls/bitmap_button.h"
#include "dialogs/printer_font_list.h"
#include "framework/window_object.h"
#include "platform/kernel.h"
#include "platform/qt_user.h"
#include "platform/testing.h"
#include "platform/user.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

/// What the user sees of a widget: its pixels on the (offscreen) screen, read without
/// painting anew.
inline QImage OnScreen(QWidget* widget) {
    QWidget* top = widget->window();
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(top->winId()).toImage();
    return shot.copy(QRect(widget->mapTo(top, QPoint(0, 0)), widget->size()));
}

/// Keeps a picture of a dialog next to the build's test folders, for a person to look at.
inline void SaveScreenshot(plat::HWND dialog, const char* name) {
    const char* root = std::getenv("ORB_TEST_ROOT");
    const std::string path = std::string(root != nullptr ? root : ".") + "/" + name;
    EXPECT_TRUE(OnScreen(plat::detail::WidgetOf(dialog)).save(QString::fromStdString(path)));
}

class MainWindowFixture : public ::testing::Test {
public:
    static QWidget* Item(plat::HWND dialog, int id) { return plat::detail::WidgetOf(plat::GetDlgItem(dialog, id)); }

    static void Click(plat::HWND dialog, int id) {
        QWidget* widget = Item(dialog, id);
        ASSERT_NE(widget, nullptr) << "item " << id;
        QTest::mouseClick(widget, Qt::LeftButton);
        QApplication::processEvents();
    }

    /// A key goes where the keyboard focus is, as a user's would.
    static void PressKey(plat::HWND dialog, Qt::Key key) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr ? focus : plat::detail::WidgetOf(dialog), key);
        QApplication::processEvents();
    }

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
        QApplication::processEvents();
        plat::SetMessageBoxResponder([this](plat::HWND, const std::string& text, const std::string& caption,
                                            plat::UINT) {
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
        QWidget* widget = plat::detail::WidgetOf(button->Handle());
        EXPECT_NE(widget, nullptr);
        if (widget != nullptr) {
            QTest::mouseClick(widget, Qt::LeftButton);
        }
        QApplication::processEvents();
        plat::SetModalObserver({});
        return shown;
    }

    std::unique_ptr<OrbWindow> Window;
    std::vector<std::string> Alerts;
};
