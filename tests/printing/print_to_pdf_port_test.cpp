// A print from the main window to the PDF printer's "PDF:" port: the job asks in the save
// dialog where the file goes; OK writes it there, Cancel ends the job without a word.
#include "app/orb_window.h"

#include "document/line_list.h"
#include "platform/kernel.h"
#include "platform/testing.h"
#include "platform/user.h"
#include "printing/printer_font_list.h"
#include "printing/printer_test_fixture.h"
#include "support/tools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// Sends the window its print message and answers the driver's save dialog from code, then looks at
// what the documents folder holds. SetUp builds the window and its lines directly, and
// PrintAnswering notes how often a dialog came and which path it proposed before handing it to the
// test's answer. The tests then compare the folder's file names as a whole set, so a missing file
// and a leftover both show.
std::set<std::string> FilesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

/// The main window over "PDF File,PDF,PDF:", DejaVu Sans Mono chosen, three lines loaded; the
/// documents folder is the one XDG_DOCUMENTS_DIR names (no user-dirs.dirs overrides it).
class PrintToPdfPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path windir = plat::WindowsDirectoryPath();
        documents_ = windir / "Documents of the user";
        // Starts from an empty folder, because the proposed name depends on what is there: an
        // ORB.pdf left by an earlier test would turn the proposal into ORB-2.pdf.
        fs::remove_all(documents_);
        fs::create_directories(documents_);
        fs::create_directories(windir / "config");
        setenv("XDG_CONFIG_HOME", (windir / "config").c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", documents_.c_str(), 1);
        plat::WriteProfileString("windows", "device", "PDF File,PDF,PDF:");
        plat::WriteProfileString("PDF File,PDF:", "OutputFolder", "");
        // Message boxes are recorded and answered with OK. The responder holds this fixture, so
        // TearDown takes it off again.
        plat::SetMessageBoxResponder(
            [this](plat::HWND, const std::string& text, const std::string& caption, plat::UINT) {
                messages_.push_back(caption + ": " + text);
                return plat::IDOK;
            });
        main_ = std::make_unique<OrbWindow>();
        AppMainWindow = main_.get();
        ASSERT_TRUE(main_->Create());
        for (std::int16_t i = 0; i < main_->FontList->Count(); ++i) {
            if (std::strcmp(main_->FontList->At(i)->LogFont.lfFaceName, "DejaVu Sans Mono") == 0) {
                main_->SetFaceIndex(i);
            }
        }
        ASSERT_NE(main_->FaceIndex, NoFaceChosen);
        main_->FontSize = 10;
        // Only a name here: the lines are inserted directly below and no file is read.
        std::strcpy(main_->FileName, "/tmp/listing.txt");
        main_->Lines = std::make_unique<LineList>();
        for (const char* line : {"first line of the listing", "second line", "third line"}) {
            // The list takes ownership of each item.
            main_->Lines->Insert(std::make_unique<LineItem>(line));
        }
    }
    void TearDown() override {
        // Cleared before the window is destroyed, so the global never points at a dead window.
        AppMainWindow = nullptr;
        main_.reset();
        plat::SetMessageBoxResponder({});
        unsetenv("XDG_DOCUMENTS_DIR");
        unsetenv("XDG_CONFIG_HOME");
    }

    /// Prints as the Print Control box's OK does; answer gets the save dialog.
    void PrintAnswering(const std::function<void(plat::DriverDialogView&)>& answer) {
        // Lives to the end of this function and so covers the whole of the Send below, during
        // which the dialog comes up.
        plat::ScopedDriverDialogObserver observer([&](plat::DriverDialogView& dialog) {
            ++shown_;
            // Any other dialog is a failure, but it is still closed so that the job does not wait
            // on it.
            if (!dialog.IsPdfSaveDialog()) {
                ADD_FAILURE() << "not the save dialog";
                dialog.Close();
                return;
            }
            // Read before the answer, which may close the dialog.
            proposed_ = dialog.ProposedPath();
            answer(dialog);
        });
        main_->Send(WM_PRINTNOW, 0, 0);
    }

    fs::path documents_;
    std::unique_ptr<OrbWindow> main_;
    std::vector<std::string> messages_;
    int shown_ = 0;
    std::string proposed_;
};

}  // namespace

TEST_F(PrintToPdfPortTest, OkWritesTheListingWhereTheDialogProposed) {
    // Return in the file name field accepts the proposal unchanged.
    PrintAnswering([](plat::DriverDialogView& dialog) { dialog.PressInFileName(plat::DriverDialogView::Key::Return); });
    EXPECT_EQ(shown_, 1);
    EXPECT_EQ(proposed_, (documents_ / "ORB.pdf").string());
    EXPECT_EQ(FilesIn(documents_), std::set<std::string>{"ORB.pdf"});
    // The final "-" makes pdftotext write to standard output, where RunTool collects it.
    const tools::ToolResult text =
        tools::RunTool("pdftotext", {"-layout", (documents_ / "ORB.pdf").string(), "-"}, 30000);
    ASSERT_TRUE(text.Finished);
    EXPECT_NE(text.Output.find("first line of the listing"), std::string::npos);
    EXPECT_TRUE(messages_.empty()) << messages_.front();
}

TEST_F(PrintToPdfPortTest, CancelEndsTheJobSilentlyAndLeavesNothing) {
    { std::ofstream(documents_ / "ORB.pdf") << "an earlier listing"; }
    PrintAnswering([](plat::DriverDialogView& dialog) { dialog.PressInFileName(plat::DriverDialogView::Key::Escape); });
    EXPECT_EQ(shown_, 1);
    // ORB.pdf already exists, so the dialog moves on to the next free name. After Escape neither
    // ORB-2.pdf nor a partial file may remain beside the earlier listing.
    EXPECT_EQ(proposed_, (documents_ / "ORB-2.pdf").string());
    EXPECT_EQ(FilesIn(documents_), std::set<std::string>{"ORB.pdf"}) << "no file and no leftover";
    EXPECT_TRUE(messages_.empty()) << messages_.front();
    // A main window still disabled here would mean that the cancelled job had not given it back to
    // the user.
    EXPECT_TRUE(plat::IsWindowEnabled(main_->Handle())) << "the job is over";
}
