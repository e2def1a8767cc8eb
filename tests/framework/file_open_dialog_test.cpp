// The file-open dialog as the Open command meets it: typing a name and pressing Return,
// cancelling, and a path that does not fit the program's buffer.
#include "framework/file_open_dialog.h"

#include "framework/application.h"
#include "platform/commdlg.h"
#include "platform/testing.h"
#include "platform/user.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace {

// A folder with one file whose name and folder mix upper and lower case.
class FileOpenDialogTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Root.isValid());
        ASSERT_TRUE(QDir(Root.path()).mkpath("Listings/MixedCase"));
        Folder = Root.path().toStdString() + "/Listings/MixedCase";
        File = Folder + "/Report.TXT";
        std::ofstream(File) << "line\r\n";
    }
    void TearDown() override {
        plat::SetFileDialogObserver({});
        plat::SetMessageBoxResponder({});
    }

    // Runs the dialog object over buffer; each time the dialog shows, drive gets it.
    int Run(char* buffer, std::size_t size, const std::function<void(QFileDialog&)>& drive) {
        plat::SetFileDialogObserver([this, drive](QFileDialog& dialog) {
            ++Shown;
            Titles += dialog.windowTitle().toStdString() + ";";
            drive(dialog);
            // A dialog the drive did not end would wait for a person for ever.
            if (dialog.isVisible()) {
                dialog.reject();
            }
        });
        return fw::ExecDialog(std::make_unique<fw::FileOpenDialog>(nullptr, buffer, size));
    }

    static void EnterName(QFileDialog& dialog, const std::string& text) {
        auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->clear();
        // Pasted, not typed key by key: the dialog's completer rewrites a path typed a
        // character at a time as it walks into each folder.
        edit->setText(QString::fromStdString(text));
        QTest::keyClick(edit, Qt::Key_Return);
    }

    QTemporaryDir Root;
    std::string Folder;
    std::string File;
    int Shown = 0;
    std::string Titles;
};

TEST_F(FileOpenDialogTest, ReturnsTheChosenPathAsTheFileSystemSpellsIt) {
    struct Case {
        const char* name;
        std::string start;
        std::string typed;
    };
    const Case cases[] = {
        {"full path pasted over the *.* filter", "*.*", File},
        {"name typed in the folder the buffer's pattern names", Folder + "/*.*", "Report.TXT"},
    };
    for (const Case& c : cases) {
        Shown = 0;
        char buffer[plat::PATH_BUFFER_SIZE] = {};
        std::strncpy(buffer, c.start.c_str(), sizeof buffer - 1);

        const int result = Run(buffer, sizeof buffer, [&c](QFileDialog& dialog) { EnterName(dialog, c.typed); });

        EXPECT_EQ(result, plat::IDOK) << c.name;
        EXPECT_STREQ(buffer, File.c_str()) << c.name;
        EXPECT_EQ(Shown, 1) << c.name;
    }
    EXPECT_EQ(Titles, "File Open;File Open;");
}

TEST_F(FileOpenDialogTest, CancelGivesTwoAndLeavesTheBuffer) {
    char buffer[plat::PATH_BUFFER_SIZE] = "*.*";

    const int result = Run(buffer, sizeof buffer, [](QFileDialog& dialog) {
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });

    EXPECT_EQ(result, plat::IDCANCEL);
    EXPECT_STREQ(buffer, "*.*");
}

TEST_F(FileOpenDialogTest, PathTooLongForTheBufferIsRefusedAndTheDialogShownAgain) {
    std::string told;
    plat::SetMessageBoxResponder([&told](plat::HWND, const std::string& text, const std::string&, plat::UINT) {
        told = text;
        return plat::IDOK;
    });
    char buffer[16] = "*.*";

    const int result = Run(buffer, sizeof buffer, [this](QFileDialog& dialog) {
        if (Shown == 1) {
            EnterName(dialog, File);
        } else {
            dialog.reject();
        }
    });

    EXPECT_EQ(result, plat::IDCANCEL);
    EXPECT_EQ(Shown, 2);
    EXPECT_NE(told.find("too long"), std::string::npos);
    EXPECT_STREQ(buffer, "*.*");
    EXPECT_EQ(buffer[sizeof buffer - 1], '\0');
}

TEST_F(FileOpenDialogTest, NoBufferMeansCancelWithoutADialog) {
    EXPECT_EQ(Run(nullptr, 10, [](QFileDialog& dialog) { dialog.reject(); }), plat::IDCANCEL);
    char buffer[4] = "*.*";
    EXPECT_EQ(Run(buffer, 0, [](QFileDialog& dialog) { dialog.reject(); }), plat::IDCANCEL);
    EXPECT_EQ(Shown, 0);
}

}  // namespace
