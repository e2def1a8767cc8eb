// The Open command as a user meets it: click File Open, type a path into the real file dialog
// and press Return, then look at the document, the view pane, the progress window and any
// message that came up.
#include "app/open_document.h"
#include "app/orb_window.h"
#include "controls/bitmap_button.h"
#include "controls/panel_3d.h"
#include "document/line_list.h"
#include "document/read_progress_window.h"
#include "framework/allocation.h"
#include "framework/control.h"
#include "platform/commdlg.h"
#include "platform/gdi.h"
#include "platform/testing.h"
#include "platform/user.h"
#include "support/gui_driver.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

struct ShownMessage {
    std::string Text;
    std::string Caption;
    plat::UINT Type = 0;
};

/// Notes the percentages the progress window paints while a file is read.
class ProgressWatch {
public:
    // Percentages in the order they were painted, neighbouring repeats taken once: paints of 0, 0,
    // 10 leave {0, 10}. OpenThroughDialog empties it before each click.
    std::vector<int> Painted;

    void Watch(plat::HWND hwnd) {
        char title[32] = {};
        if (plat::GetWindowText(hwnd, title, sizeof title) > 0 && std::string(title) == "ORB - Reading File") {
            auto* windowObject = reinterpret_cast<fw::WindowObject*>(plat::GetWindowLong(hwnd, plat::GWL_USERDATA));
            // A repaint of the same value (the window's first exposure) shows nothing new.
            auto* progress = dynamic_cast<ReadProgressWindow*>(windowObject);
            // The cast gives null for a null pointer and for a window object of another class, so
            // both are passed over.
            if (progress != nullptr && (Painted.empty() || Painted.back() != progress->Percent)) {
                Painted.push_back(progress->Percent);
            }
        }
    }
};

/// The read-progress window's client as it is on the screen, grabbed at the first paint of
/// a percentage from FromPercent on: the earlier paints have reached the screen by then.
class ProgressScreenGrab {
public:
    explicit ProgressScreenGrab(int fromPercent) : FromPercent(fromPercent) {}
    int FromPercent;
    // Stays empty until the grab is made, and so doubles as the "not yet taken" mark that Watch
    // tests.
    gui::Screenshot Client;

    void Watch(plat::HWND hwnd, bool frame) {
        if (!Client.Empty() || frame) {
            return;
        }
        auto* windowObject = reinterpret_cast<fw::WindowObject*>(plat::GetWindowLong(hwnd, plat::GWL_USERDATA));
        auto* progress = dynamic_cast<ReadProgressWindow*>(windowObject);
        // With FromPercent 50, paints at 0 to 49 are let by and the first one at 50 or above is
        // kept.
        if (progress == nullptr || progress->Percent < FromPercent) {
            return;
        }
        Client = gui::ClientOnScreen(hwnd);
    }
};

/// Takes away root's power to write read-only files for one scope, so that a read-only file
/// is read-only for this test whoever runs it.
class WithoutWriteOverride {
public:
    // The system calls act on the calling thread (pid 0 in the header), so the code under test
    // must open its files on the test's own thread to feel the change.
    WithoutWriteOverride() {
        if (syscall(SYS_capget, &header_, data_) == 0) {
            // Changes are made to a copy: data_ keeps the sets as they were, for the destructor to
            // put back.
            __user_cap_data_struct dropped[2] = {data_[0], data_[1]};
            // Only the effective set loses the bit. It stays in the permitted set, and that is
            // what allows the destructor to raise it again. For a user who lacks the capability,
            // clearing it changes nothing.
            dropped[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
            active_ = syscall(SYS_capset, &header_, dropped) == 0;
        }
    }
    ~WithoutWriteOverride() {
        // Sets are restored only if they were really replaced; after a failed capget data_ would
        // hold zeros.
        if (active_) {
            syscall(SYS_capset, &header_, data_);
        }
    }
    // A copy would restore the capability when it died, while the first object's scope still
    // counted on its absence.
    WithoutWriteOverride(const WithoutWriteOverride&) = delete;
    WithoutWriteOverride& operator=(const WithoutWriteOverride&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    // Version 3 of the interface passes each set as two 32-bit halves, hence two elements.
    __user_cap_data_struct data_[2] = {};
    bool active_ = false;
};

class OpenDocumentTest : public testing::Test {
protected:
    void SetUp() override {
        // The dialog opens in the current folder, where the test's files are.
        std::filesystem::current_path(std::getenv("ORB_WINDIR"));
        // Installed before the window is created, so that a message box raised from then on is
        // answered with OK and noted instead of waiting for a user.
        plat::SetMessageBoxResponder(
            [this](plat::HWND, const std::string& text, const std::string& caption, plat::UINT type) {
                Messages.push_back({text, caption, type});
                return plat::IDOK;
            });
        Window = std::make_unique<OrbWindow>(nullptr, "ORB");
        AppMainWindow = Window.get();
        // A fatal failure here skips the test body, but TearDown still runs; its reset calls
        // accept pointers that are still null.
        ASSERT_TRUE(Window->Create());
        plat::ShowWindow(Window->Handle(), plat::SW_SHOWNORMAL);
        ProgressObserver =
            std::make_unique<gui::ScopedPaintObserver>([this](plat::HWND hwnd, bool) { Progress.Watch(hwnd); });
    }

    void TearDown() override {
        // The paint observer goes first because its callback writes to Progress. The message
        // responder goes last, so that a box raised while the window is being destroyed is still
        // answered; it captures this and must not outlive the fixture.
        ProgressObserver.reset();
        plat::SetFileDialogObserver({});
        Window.reset();
        plat::SetMessageBoxResponder({});
    }

    // Needs ORB_WINDIR in the environment, as SetUp does: std::getenv gives null for a missing
    // variable, and no std::string can be built from that.
    static std::string PathOf(const std::string& name) { return std::string(std::getenv("ORB_WINDIR")) + "/" + name; }

    static std::string WriteFile(const std::string& name, const std::string& bytes) {
        std::string path = PathOf(name);
        // Binary mode writes CR and LF as given. The stream is a temporary, closed at the end of
        // this statement, so the bytes are in the file before its path is returned.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    }

    /// Clicks File Open; in the dialog types the name of path (a file of the current folder)
    /// and presses Return, or clicks Cancel when path is empty. afterReturn runs once the dialog has taken the path.
    void OpenThroughDialog(const std::string& path, const std::function<void()>& afterReturn = {}) {
        DialogsShown = 0;
        // Holds path and afterReturn by reference, so it is taken out again before this function
        // returns. DialogsShown counts for this one click; it stays 0 when the command gives up
        // before the dialog.
        plat::SetFileDialogObserver([&](plat::FileDialogView& dialog) {
            ++DialogsShown;
            if (path.empty()) {
                dialog.ClickCancel();
                return;
            }
            // Typed key by key in the folder the dialog opens in, as a user would.
            dialog.EnterName(std::filesystem::path(path).filename().string(), plat::FileDialogView::Entry::Typed);
            // Still inside the dialog's callback: the name has been entered but the command has
            // not gone on to read the file, which lets a test change the file between the two.
            if (afterReturn) {
                afterReturn();
            }
        });
        Progress.Painted.clear();
        gui::Click(Window->OpenButton->Handle());
        plat::SetFileDialogObserver({});
    }

    /// The pane's text as shown, lines ending in "\n".
    std::string PaneText() const {
        const int length = plat::GetWindowTextLength(Window->ViewPane->Handle());
        // One character more than the length, for the NUL that GetWindowText writes; the resize
        // below drops it again.
        std::string text(static_cast<std::size_t>(length) + 1, '\0');
        plat::GetWindowText(Window->ViewPane->Handle(), text.data(), length + 1);
        text.resize(std::strlen(text.c_str()));
        std::string shown;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // Only a CR directly before an LF is dropped, so "a\r\nb" gives "a\nb". A lone CR
            // stays in the result and would show up as a difference.
            if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
                shown += text[i];
            }
        }
        return shown;
    }

    /// The document's lines; nullopt stands for an item without Text.
    std::vector<std::optional<std::string>> DocumentLines() const {
        std::vector<std::optional<std::string>> lines;
        for (int i = 0; i < Window->Lines->Count(); ++i) {
            const LineItem* item = Window->Lines->At(i);
            // An empty optional and one holding "" compare unequal, so the tests can tell an item
            // without Text from one with an empty Text.
            lines.push_back(item->Text ? std::optional<std::string>(item->Text.get()) : std::nullopt);
        }
        return lines;
    }

    std::unique_ptr<OrbWindow> Window;
    std::vector<ShownMessage> Messages;
    ProgressWatch Progress;
    std::unique_ptr<gui::ScopedPaintObserver> ProgressObserver;
    int DialogsShown = 0;
};

std::string Repeat(char c, std::size_t count) { return std::string(count, c); }

/// count lines of width characters, CR LF between them, none after the last.
std::string Lines(int count, std::size_t width, const std::string& lastLine = {}) {
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        // Neighbouring lines get different letters, so a line lost, doubled or swapped changes the
        // text. The letters start over after 26 lines.
        bytes += i + 1 == count && !lastLine.empty() ? lastLine : Repeat(static_cast<char>('a' + i % 26), width);
        if (i + 1 < count) {
            bytes += "\r\n";
        }
    }
    return bytes;
}

// Gives the first count lines of bytes in the form PaneText returns. bytes must hold that many
// lines: after a failed find, end + 2 wraps round to 1, and another turn would read from the
// second byte.
std::string ShownLines(const std::string& bytes, int count) {
    std::string shown;
    std::size_t start = 0;
    for (int i = 0; i < count; ++i) {
        const std::size_t end = bytes.find("\r\n", start);
        shown += bytes.substr(start, end - start) + "\n";
        start = end + 2;
    }
    return shown;
}

const char Notice[] = "Rest of file not displayed...\n";

TEST_F(OpenDocumentTest, CancelKeepsTheOpenDocumentItsPanelsAndItsPane) {
    OpenThroughDialog(WriteFile("first.txt", "one\r\ntwo"));
    ASSERT_EQ(Window->Lines->Count(), 2);
    const plat::HWND pane = Window->ViewPane->Handle();
    // Copied into strings, because the window's own buffers may be rewritten by the second open
    // and would then be compared with themselves.
    const std::string fileName = Window->FileName;
    const std::string filePanel = Window->FilePanel->PanelText;
    const std::string countsPanel = Window->CountsPanel->PanelText;

    OpenThroughDialog("");
    EXPECT_EQ(DialogsShown, 1);
    EXPECT_EQ(DocumentLines(), (std::vector<std::optional<std::string>>{"one", "two"}));
    EXPECT_EQ(Window->FileName, fileName);
    EXPECT_EQ(Window->FileSize, 8);
    // The handle must be the same as well as the text: a pane rebuilt with equal contents would
    // fail here.
    EXPECT_EQ(Window->ViewPane->Handle(), pane);
    EXPECT_EQ(PaneText(), "one\ntwo\n");
    EXPECT_EQ(Window->FilePanel->PanelText, filePanel);
    EXPECT_EQ(Window->CountsPanel->PanelText, countsPanel);
    EXPECT_TRUE(Messages.empty());
}

TEST_F(OpenDocumentTest, AChosenFileReplacesTheDocumentInAFreshPane) {
    OpenThroughDialog(WriteFile("first.txt", "one\r\ntwo"));
    const plat::HWND oldPane = Window->ViewPane->Handle();

    OpenThroughDialog(WriteFile("second.txt", "three"));
    EXPECT_EQ(DocumentLines(), (std::vector<std::optional<std::string>>{"three"}));
    EXPECT_EQ(std::filesystem::path(Window->FileName).filename(), "second.txt");
    EXPECT_EQ(Window->FileSize, 5);
    EXPECT_EQ(PaneText(), "three\n");
    EXPECT_TRUE(Messages.empty());

    const plat::HWND pane = Window->ViewPane->Handle();
    EXPECT_NE(pane, oldPane);
    // A different handle alone would also be seen if the old pane were left alive beneath the new
    // one.
    EXPECT_FALSE(plat::IsWindow(oldPane));
    EXPECT_EQ(plat::GetDlgCtrlID(pane), 200);
    // The whole style word is compared, so one flag more or less fails; WS_VISIBLE in it also
    // proves the new pane was shown.
    EXPECT_EQ(static_cast<plat::DWORD>(plat::GetWindowLong(pane, plat::GWL_STYLE)),
              plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_GROUP | plat::WS_TABSTOP | plat::WS_BORDER |
                  plat::WS_VSCROLL | plat::WS_HSCROLL | plat::ES_MULTILINE | plat::ES_AUTOVSCROLL |
                  plat::ES_AUTOHSCROLL);
    EXPECT_EQ(plat::SendMessage(pane, plat::WM_GETFONT, 0, 0),
              static_cast<plat::LRESULT>(plat::GetStockObject(plat::OEM_FIXED_FONT).Value));
    plat::RECT client;
    plat::RECT paneRect;
    plat::GetClientRect(Window->Handle(), &client);
    plat::GetWindowRect(pane, &paneRect);
    // The client rectangle starts at 0,0, so right and bottom are its width and height. A client
    // of 600 x 400 needs a pane of 601 x 350.
    EXPECT_EQ(paneRect.right - paneRect.left, client.right + 1);
    EXPECT_EQ(paneRect.bottom - paneRect.top, client.bottom - 50);
}

struct LoadCase {
    const char* Name;
    std::string Bytes;
    std::vector<std::optional<std::string>> Lines;  // checked when not empty
    int LineCount;
    std::string Shown;
};

TEST_F(OpenDocumentTest, LoadsTheLinesAndShowsTheStartOfTheFile) {
    const std::string twelve = Lines(12, 3000);
    // Five lines whose last one brings 2 x lines + bytes to 32767 or to exactly 32768.
    const std::string fits = Lines(5, 6550, Repeat('e', 6549));
    // 5 x 6550 characters and 4 line ends make 32758 bytes, and 2 x 5 lines bring that to 32768.
    // The text in fits is one character shorter and stays at 32767.
    const std::string full = Lines(5, 6550);
    // The 12 lines sum to 36022 + 24 = 36046, well past the limit. Ten of them take 10 x 3002 =
    // 30020 bytes with their line ends, while eleven would take 33022. Note the two kinds of line
    // end: a final CR LF leaves an empty last line, a final lone LF does not.
    const LoadCase cases[] = {
        {"empty file", "", {}, 0, ""},
        {"empty line in the middle", "a\r\n\r\nb", {"a", std::nullopt, "b"}, 3, "a\n\nb\n"},
        {"final CR LF adds an empty line", "abc\r\n", {"abc", std::nullopt}, 2, "abc\n\n"},
        {"line feeds end lines", "x\ny\n", {"x", "y"}, 2, "x\ny\n"},
        {"12 lines of 3000", twelve, {}, 12, ShownLines(twelve, 10) + Notice},
        {"sum 32767 shows every line", fits, {}, 5, ShownLines(fits + "\r\n", 5)},
        {"sum 32768 leaves the last line out", full, {}, 5, ShownLines(full, 4) + Notice},
    };
    // The cases share one window, so each open also has to replace what the case before it left
    // behind.
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = WriteFile("load.txt", c.Bytes);
        OpenThroughDialog(path);
        EXPECT_EQ(DialogsShown, 1);
        EXPECT_STREQ(Window->FileName, path.c_str());
        EXPECT_EQ(Window->FileSize, static_cast<std::int32_t>(c.Bytes.size()));
        EXPECT_EQ(Window->Lines->Count(), c.LineCount);
        if (!c.Lines.empty()) {
            EXPECT_EQ(DocumentLines(), c.Lines);
        }
        EXPECT_EQ(PaneText(), c.Shown);
        EXPECT_TRUE(Messages.empty());
    }
}

TEST_F(OpenDocumentTest, ProgressShowsEveryTenthPercentBeforeItCloses) {
    struct ProgressCase {
        const char* Name;
        std::string Bytes;
        std::vector<int> Shown;
    };
    // The lists stop at 90 at the latest: 100 is not among the expected paints. An empty file
    // shows only the opening 0, and a single line is enough for one step to 10.
    const ProgressCase cases[] = {
        {"empty file", "", {0}},
        {"one line", "abc", {0, 10}},
        {"many lines", Lines(500, 40), {0, 10, 20, 30, 40, 50, 60, 70, 80, 90}},
    };
    for (const ProgressCase& c : cases) {
        SCOPED_TRACE(c.Name);
        OpenThroughDialog(WriteFile("progress.txt", c.Bytes));
        // Comparing the whole list catches a step that is skipped, out of order or painted after
        // the last one.
        EXPECT_EQ(Progress.Painted, c.Shown);
    }
    // Closed once the file is read.
    EXPECT_FALSE(gui::ShownWindowTitled("ORB - Reading File"));
}

TEST_F(OpenDocumentTest, TheProgressWindowShowsItsIconWhileALargeFileIsRead) {
    // The icon's opaque pixels: the same whatever it is drawn on.
    const plat::HICON icon = plat::LoadIcon(plat::GetProgramInstance(), "TS_Icon1");
    ASSERT_TRUE(icon);
    const int size = plat::GetSystemMetrics(plat::SM_CXICON);
    // Draws the icon over one plain colour and gives its pixels row by row, so pixel x,y is
    // element y * size + x.
    auto drawnOn = [&](plat::COLORREF background) {
        const plat::HDC dc = plat::CreateCompatibleDC(plat::HDC());
        const plat::HBITMAP bitmap = plat::CreateCompatibleBitmap(dc, size, size);
        const plat::HBITMAP previous = plat::SelectObject(dc, bitmap);
        const plat::HBRUSH brush = plat::CreateSolidBrush(background);
        const plat::RECT all{0, 0, size, size};
        plat::FillRect(dc, &all, brush);
        plat::DrawIcon(dc, 0, 0, icon);
        std::vector<plat::COLORREF> pixels;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                pixels.push_back(plat::GetPixel(dc, x, y));
            }
        }
        // The bitmap must leave the device context before it is deleted: GDI does not delete a
        // bitmap that is still selected.
        plat::SelectObject(dc, previous);
        plat::DeleteObject(brush);
        plat::DeleteObject(bitmap);
        plat::DeleteDC(dc);
        return pixels;
    };
    const std::vector<plat::COLORREF> onWhite = drawnOn(plat::RGB(255, 255, 255));
    const std::vector<plat::COLORREF> onBlack = drawnOn(plat::RGB(0, 0, 0));

    ProgressScreenGrab grab(50);
    {
        // A second paint observer beside the fixture's. The inner scope removes it before grab is
        // examined and before grab itself goes.
        const gui::ScopedPaintObserver grabbing([&grab](plat::HWND hwnd, bool frame) { grab.Watch(hwnd, frame); });
        OpenThroughDialog(WriteFile("large.txt", Lines(4000, 60)));
    }
    ASSERT_FALSE(grab.Client.Empty()) << "the read showed no progress from 50% on";
    // The comparison reads up to 10 + size - 1 in both directions, so a smaller client has to stop
    // the test here.
    ASSERT_GE(grab.Client.Width, 10 + size);
    ASSERT_GE(grab.Client.Height, 10 + size);
    int opaque = 0;
    int matching = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int pixel = y * size + x;
            const plat::COLORREF expected = onWhite[static_cast<std::size_t>(pixel)];
            // An opaque pixel reads the same on white and on black. A transparent one reads white
            // on the first and black on the second, so it says nothing about the icon and is left
            // out.
            if (expected != onBlack[static_cast<std::size_t>(pixel)]) {
                continue;  // transparent: the window's background shows
            }
            ++opaque;
            matching += grab.Client.At(10 + x, 10 + y) == expected ? 1 : 0;
        }
    }
    // Without this, an icon with no opaque pixel would pass the next check as 0 equal to 0.
    EXPECT_GT(opaque, 100);
    EXPECT_EQ(matching, opaque) << "the icon at 10,10 is on the screen";
}

TEST_F(OpenDocumentTest, TabStopsFollowTheTabSize) {
    for (const std::int16_t tabSize : {std::int16_t{2}, std::int16_t{4}}) {
        SCOPED_TRACE(tabSize);
        // Set before the open, since the tab stops looked at below are those of the pane that the
        // open creates.
        Window->TabSize = tabSize;
        // For a tab size of 2 the lines are TAB X, aaX and aaaX. The tab must put its X exactly
        // where two characters do and left of where three do; the pane's fixed-pitch font makes
        // the positions comparable.
        OpenThroughDialog(WriteFile("tabs.txt", "\tX\r\n" + Repeat('a', static_cast<std::size_t>(tabSize)) + "X\r\n" +
                                                    Repeat('a', static_cast<std::size_t>(tabSize) + 1) + "X"));
        const plat::HWND pane = Window->ViewPane->Handle();
        ASSERT_TRUE(pane);
        const auto xOfX = [pane](int line) { return gui::XOfCharacter(pane, line, 'X'); };
        EXPECT_EQ(xOfX(0), xOfX(1));
        EXPECT_LT(xOfX(0), xOfX(2));
    }
}

TEST_F(OpenDocumentTest, ReadOnlyFileLoads) {
    const std::string path = WriteFile("read-only.txt", "kept\r\nas is");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    // It needs a name: an unnamed temporary would give the capability back at the end of this
    // statement, before the file is opened.
    const WithoutWriteOverride readOnlyForRoot;
    OpenThroughDialog(path);
    EXPECT_EQ(DocumentLines(), (std::vector<std::optional<std::string>>{"kept", "as is"}));
    EXPECT_EQ(Window->FileSize, 11);
    EXPECT_TRUE(Messages.empty());
}

TEST_F(OpenDocumentTest, FileGoneBeforeItIsReadGivesTheReason) {
    const std::string path = WriteFile("vanishing.txt", "soon gone");
    // The file is removed once the dialog has accepted its name, so the failure comes from the
    // load and not from the dialog's own check.
    OpenThroughDialog(path, [&] { std::filesystem::remove(path); });
    EXPECT_EQ(Window->Lines->Count(), 0);
    EXPECT_STREQ(Window->FileName, path.c_str());
    // -1 marks a file that could not be opened, as distinct from the 0 of an empty one. The name
    // is kept all the same.
    EXPECT_EQ(Window->FileSize, -1);
    EXPECT_EQ(PaneText(), "");
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].Text, "Cannot open " + path + ": No such file or directory");
    EXPECT_EQ(Messages[0].Caption, "Alert");
    EXPECT_EQ(Messages[0].Type, plat::MB_ICONEXCLAMATION | plat::MB_OK);
}

TEST_F(OpenDocumentTest, ThePaneDecodesEachLineAsThePrinterDoes) {
    // A UTF-8 line stays UTF-8 beside a line in the OEM code page (0x82 is e acute there).
    OpenThroughDialog(WriteFile("mixed.txt", "caf\xc3\xa9\r\ncaf\x82\r\n"));
    // The 12 counts bytes: "caf", a two-byte character and the line end make 6 for each of the two
    // lines.
    EXPECT_EQ(gui::ShownEditText(Window->ViewPane->Handle()).substr(0, 12), "caf\xc3\xa9\ncaf\xc3\xa9\n");
}

TEST_F(OpenDocumentTest, AFifoOrDeviceIsNotARegularFile) {
    const std::string fifo = WriteFile("pipe-name", "") + ".fifo";
    // mkfifo fails when the name exists, so the folder must not hold this FIFO from an earlier
    // run.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // An ordinary open of a FIFO for reading waits until someone writes to it, so a load that took
    // it for a file would hang here rather than fail.
    for (const std::string& path : {fifo, std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        Messages.clear();
        // As a name given at start; the file dialog itself offers no FIFO to pick.
        EXPECT_EQ(OpenNamedDocument(*Window, path.c_str()), LoadOutcome::NotRead);
        EXPECT_EQ(Window->Lines->Count(), 0);
        ASSERT_EQ(Messages.size(), 1u);
        EXPECT_EQ(Messages[0].Text, path + " is not a regular file");
    }
}

TEST_F(OpenDocumentTest, KeepsTheFirst16380LinesAndSaysSo) {
    std::string bytes;
    for (int i = 1; i <= 20000; ++i) {
        bytes += "line " + std::to_string(i) + "\r\n";
    }
    OpenThroughDialog(WriteFile("long.txt", bytes));
    ASSERT_EQ(Window->Lines->Count(), 16380);
    // Lines are numbered from 1 in the file and from 0 in the list, so the last one kept is item
    // 16379.
    EXPECT_STREQ(Window->Lines->At(16379)->TextOrEmpty(), "line 16380");
    // The size is that of the whole file, including the 3620 lines that were not loaded.
    EXPECT_EQ(Window->FileSize, static_cast<std::int32_t>(bytes.size()));
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].Text, "Only the first 16,380 lines were loaded.");
    EXPECT_EQ(Messages[0].Caption, "Alert");
    const std::string shown = PaneText();
    EXPECT_EQ(shown.substr(0, 14), "line 1\nline 2\n");
    EXPECT_EQ(shown.substr(shown.size() - std::strlen(Notice)), Notice);
}

TEST_F(OpenDocumentTest, SaysSoOnlyWhenALineWasLeftOut) {
    struct Case {
        const char* Name;
        std::string End;  // after 16,379 lines of text, each ending in CR LF
        int Count;
        bool Told;
    };
    const Case cases[] = {
        // The empty line after the last CR LF is the one past the limit: nothing is lost.
        {"16,380 lines ending in CR LF", "last\r\n", 16380, false},
        {"16,380 lines without a last line end", "last", 16380, false},
        {"an empty line past the limit and more", "last\r\n\r\n", 16380, true},
        {"a line of text past the limit", "last\r\nmore", 16380, true},
    };
    std::string body;
    for (int i = 1; i < 16380; ++i) {
        body += "line " + std::to_string(i) + "\r\n";
    }
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        Messages.clear();
        OpenThroughDialog(WriteFile("limit.txt", body + test.End));
        ASSERT_EQ(Window->Lines->Count(), test.Count);
        EXPECT_STREQ(Window->Lines->At(16379)->TextOrEmpty(), "last");
        EXPECT_EQ(Messages.size(), test.Told ? 1u : 0u);
        if (test.Told) {
            EXPECT_EQ(Messages[0].Text, "Only the first 16,380 lines were loaded.");
        }
    }
}

TEST_F(OpenDocumentTest, CutsLongLinesAndSaysHowMany) {
    // 12,000 characters: cut once. 40,000, past the reader's buffer too: cut once, and the
    // line after it is still the file's third.
    const std::string bytes = Repeat('A', 12000) + "\r\n" + Repeat('B', 40000) + "\r\nend";
    OpenThroughDialog(WriteFile("wide.txt", bytes));
    // The cut-off rest of a long line must not come back as lines of its own, or "end" would not
    // be the third item.
    const std::vector<std::optional<std::string>> expected = {Repeat('A', 9998), Repeat('B', 9998), "end"};
    EXPECT_EQ(DocumentLines(), expected);
    // One message covers both cut lines; there is not one for each.
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].Text, "2 lines were longer than 9,998 characters and were cut.");
    EXPECT_EQ(Messages[0].Caption, "Alert");
}

TEST_F(OpenDocumentTest, ShowsUtf8AsUtf8AndOtherBytesInTheOemCodePage) {
    struct EncodingCase {
        const char* Name;
        std::string Bytes;
        std::string Shown;  // UTF-8
    };
    // A cut inside a two-byte character must not turn the whole text into the OEM code page.
    std::string wide = "a";
    for (int i = 0; i < 5000; ++i) {
        wide += "\xc3\xbc";
    }
    std::string wideShown = "a";
    // 'a' and 4998 two-byte characters make 9997 bytes. The limit of 9998 would leave one byte,
    // half a character, so the cut falls a byte earlier.
    for (int i = 0; i < 4998; ++i) {
        wideShown += "\xc3\xbc";
    }
    // The literals are split before "e" because e is a hex digit and would be taken into the
    // escape. In code page 437 0x81 and 0xe1 are the same two letters as in the UTF-8 case, so
    // both show the same text.
    const EncodingCase cases[] = {
        {"UTF-8",
         "Gr\xc3\xbc\xc3\x9f"
         "e",
         "Gr\xc3\xbc\xc3\x9f"
         "e\n"},
        {"code page 437",
         "Gr\x81\xe1"
         "e",
         "Gr\xc3\xbc\xc3\x9f"
         "e\n"},
        {"UTF-8 line cut", wide, wideShown + "\n"},
    };
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.Name);
        OpenThroughDialog(WriteFile("encoded.txt", c.Bytes));
        EXPECT_EQ(PaneText(), c.Shown);
    }
}

TEST_F(OpenDocumentTest, WhatCannotBeObtainedGivesAMessageAndAnEmptyDocument) {
    OpenThroughDialog(WriteFile("first.txt", "one\r\ntwo"));
    ASSERT_EQ(Window->Lines->Count(), 2);
    {
        // The new view pane is the first thing the command obtains.
        const fw::FailNextAllocations failPane(1);
        OpenThroughDialog(WriteFile("second.txt", "three"));
    }
    // The command gave up before its dialog came up, yet the earlier document is already gone: no
    // lines, no name and an empty pane that still exists.
    EXPECT_EQ(DialogsShown, 0);
    EXPECT_EQ(Window->Lines->Count(), 0);
    EXPECT_STREQ(Window->FileName, "");
    EXPECT_NE(Window->ViewPane, nullptr);
    EXPECT_EQ(PaneText(), "");
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].Text, "Not enough memory or system resources to open the file.");

    // The load's first need is its work buffer.
    Messages.clear();
    // LoadDocument takes its path from the window's FileName, which the failed open left empty, so
    // it is filled in by hand here.
    std::snprintf(Window->FileName, sizeof Window->FileName, "%s", PathOf("first.txt").c_str());
    {
        const fw::FailNextAllocations failWorkBuffer(1);
        LoadDocument(*Window);
    }
    EXPECT_EQ(Window->Lines->Count(), 0);
    // 0 and not -1: the load stopped for want of its buffer, not because the file could not be
    // opened.
    EXPECT_EQ(Window->FileSize, 0);
    EXPECT_FALSE(Window->ViewText);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].Caption, "Alert");
}

}  // namespace
