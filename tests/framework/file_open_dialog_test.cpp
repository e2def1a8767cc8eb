// The file-open dialog as the Open command meets it: typing a name and pressing Return,
// cancelling, and a path that does not fit the program's buffer.
#include "framework/file_open_dialog.h"

#include "framework/application.h"
#include "platform/commdlg.h"
#include "platform/kernel.h"
#include "platform/testing.h"
#include "platform/user.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace {

// A folder with one file whose name and folder mix upper and lower case.
class FileOpenDialogTest : public testing::Test {
protected:
    void SetUp() override {
        Root = std::filesystem::path(plat::WindowsDirectoryPath()) / "file-open-dialog";
        std::filesystem::remove_all(Root);
        ASSERT_TRUE(std::filesystem::create_directories(Root / "Listings/MixedCase"));
        Folder = (Root / "Listings/MixedCase").string();
        File = Folder + "/Report.TXT";
        std::ofstream(File) << "line\r\n";
    }
    void TearDown() override {
        plat::SetFileDialogObserver({});
        plat::SetMessageBoxResponder({});
    }

    // Runs the dialog object over buffer; each time the dialog shows, drive gets it.
    int Run(char* buffer, std::size_t size, const std::function<void(plat::FileDialogView&)>& drive) {
        plat::SetFileDialogObserver([this, drive](plat::FileDialogView& dialog) {
            ++Shown;
            Titles += dialog.Caption() + ";";
            drive(dialog);
            // A dialog the drive did not end would wait for a person for ever.
            if (dialog.Shown()) {
                dialog.Close();
            }
        });
        return fw::ExecDialog(std::make_unique<fw::FileOpenDialog>(nullptr, buffer, size));
    }

    static void EnterName(plat::FileDialogView& dialog, const std::string& text) {
        // Pasted, not typed key by key: the dialog's completer rewrites a path typed a
        // character at a time as it walks into each folder.
        dialog.EnterName(text, plat::FileDialogView::Entry::Pasted);
    }

    std::filesystem::path Root;
    std::string Folder;
    std::string File;
    int Shown = 0;
    std::string Titles;
};

TEST_F(FileOpenDialogTest, ReturnsTheChosenPathAsTheFileSystemSpellsIt) {
    struct Case {
        const char* Name;
        std::string Start;
        std::string Typed;
    };
    const Case cases[] = {
        {"full path pasted over the *.* filter", "*.*", File},
        {"name typed in the folder the buffer's pattern names", Folder + "/*.*", "Report.TXT"},
    };
    for (const Case& c : cases) {
        Shown = 0;
        char buffer[plat::PATH_BUFFER_SIZE] = {};
        std::strncpy(buffer, c.Start.c_str(), sizeof buffer - 1);

        const int result =
            Run(buffer, sizeof buffer, [&c](plat::FileDialogView& dialog) { EnterName(dialog, c.Typed); });

        EXPECT_EQ(result, plat::IDOK) << c.Name;
        EXPECT_STREQ(buffer, File.c_str()) << c.Name;
        EXPECT_EQ(Shown, 1) << c.Name;
    }
    EXPECT_EQ(Titles, "File Open;File Open;");
}

TEST_F(FileOpenDialogTest, CancelGivesTwoAndLeavesTheBuffer) {
    char buffer[plat::PATH_BUFFER_SIZE] = "*.*";

    const int result = Run(buffer, sizeof buffer, [](plat::FileDialogView& dialog) { dialog.PressEscape(); });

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

    const int result = Run(buffer, sizeof buffer, [this](plat::FileDialogView& dialog) {
        if (Shown == 1) {
            EnterName(dialog, File);
        } else {
            dialog.Close();
        }
    });

    EXPECT_EQ(result, plat::IDCANCEL);
    EXPECT_EQ(Shown, 2);
    EXPECT_NE(told.find("too long"), std::string::npos);
    EXPECT_STREQ(buffer, "*.*");
    EXPECT_EQ(buffer[sizeof buffer - 1], '\0');
}

TEST_F(FileOpenDialogTest, NoBufferMeansCancelWithoutADialog) {
    EXPECT_EQ(Run(nullptr, 10, [](plat::FileDialogView& dialog) { dialog.Close(); }), plat::IDCANCEL);
    char buffer[4] = "*.*";
    EXPECT_EQ(Run(buffer, 0, [](plat::FileDialogView& dialog) { dialog.Close(); }), plat::IDCANCEL);
    EXPECT_EQ(Shown, 0);
}

}  // namespace
