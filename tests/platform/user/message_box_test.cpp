// Message boxes: the test responder, the real modal box and a batch session's stderr lines;
// the batch progress line.
#include "user_fixture.h"

#include "platform/user/batch_output.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace plat {
namespace {

using testing_support::WindowTest;

// Covers the ways a MessageBox call is answered: by a responder callback, by a real Qt box, or in
// a batch session by a line on stderr and a fixed choice. The progress tests call ReportProgress
// and EndProgress and compare the exact bytes that reach stderr, through a pseudo-terminal or a
// capture. Batch mode is switched on by a program name that belongs to no window, so
// BatchOutputTest sets it before each test and resets it afterwards.
class UserMessageBox : public WindowTest {};

TEST_F(UserMessageBox, AResponderSeesTheBoxAndItsAnswerIsReturned) {
    const HWND owner = MakeWindow();
    HWND seenOwner;
    std::string seenText;
    std::string seenCaption;
    UINT seenType = 0;
    // Copies its arguments out so that they can be compared after MessageBox returns. IDNO is not
    // the first button of a Yes/No box, so it cannot be mistaken for a default answer.
    SetMessageBoxResponder([&](HWND o, const std::string& text, const std::string& caption, UINT type) {
        seenOwner = o;
        seenText = text;
        seenCaption = caption;
        seenType = type;
        return IDNO;
    });
    EXPECT_EQ(MessageBox(owner, "Please select a font size", "Alert", MB_ICONEXCLAMATION | MB_YESNO), IDNO);
    EXPECT_EQ(seenOwner, owner);
    EXPECT_EQ(seenText, "Please select a font size");
    EXPECT_EQ(seenCaption, "Alert");
    EXPECT_EQ(seenType, MB_ICONEXCLAMATION | MB_YESNO);
}

// Press is the Qt button that gets clicked, and Answer the id MessageBox must return for it.
struct BoxCase {
    UINT Type;
    QMessageBox::StandardButton Press;
    int Answer;
    QMessageBox::Icon Icon;
};

TEST_F(UserMessageBox, TheRealBoxShowsCaptionTextIconAndButtonsAndAnswersThePressedOne) {
    const HWND owner = MakeWindow();
    ShowWindow(owner, SW_SHOW);
    const BoxCase cases[] = {
        {MB_OK | MB_ICONEXCLAMATION, QMessageBox::Ok, IDOK, QMessageBox::Warning},
        {MB_YESNO | MB_ICONQUESTION, QMessageBox::No, IDNO, QMessageBox::Question},
        {MB_OKCANCEL | MB_ICONHAND, QMessageBox::Cancel, IDCANCEL, QMessageBox::Critical},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.Answer);
        QString caption;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // Starts as the opposite of what is expected, so the check fails if the timer's code never
        // runs.
        bool ownerEnabled = true;
        // MessageBox blocks until the box is answered, so the timer is set up beforehand; it fires
        // inside the box's own event loop, when the box is already up.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A failed assertion leaves only this lambda, not the test.
            ASSERT_NE(box, nullptr);
            caption = box->windowTitle();
            text = box->text();
            icon = box->icon();
            ownerEnabled = IsWindowEnabled(owner) != FALSE;
            // Comes last because the click ends the box; everything else has to be read before it.
            box->button(c.Press)->click();
        });
        EXPECT_EQ(MessageBox(owner, "Printer Initialization Failed", "Error", c.Type), c.Answer);
        EXPECT_EQ(caption, QStringLiteral("Error"));
        EXPECT_EQ(text, QStringLiteral("Printer Initialization Failed"));
        EXPECT_EQ(icon, c.Icon);
        EXPECT_FALSE(ownerEnabled) << "the owner waits while the box is up";
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
}

}  // namespace
}  // namespace plat

namespace plat {
namespace {

/// A batch session's output, switched off again whatever the test does.
class BatchOutputTest : public testing_support::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        detail::SetBatchProgramName("orbprint");
    }
    void TearDown() override {
        // Ends any progress line the test left open while the program name is still set; the base
        // fixture goes last, the reverse of SetUp.
        EndProgress();
        detail::SetBatchProgramName("");
        WindowTest::TearDown();
    }
};

TEST_F(BatchOutputTest, AMessageBoxIsALineOnStderrAnsweredWithItsFirstButton) {
    const HWND owner = MakeWindow();
    // A real box would wait for a click: close any that comes up, so the test cannot hang.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget)) {
                // Makes the blocked MessageBox call return, so a box that should not exist shows
                // up as a failed stderr comparison.
                box->reject();
            }
        }
    });
    // The timer repeats every two seconds, so it guards all of the cases and not just the first.
    guard.start(2000);
    struct Case {
        UINT Type;
        int Answer;
    };
    // The first button is the affirmative one, so even a box with Cancel is answered IDOK.
    const Case cases[] = {
        {MB_OK | MB_ICONEXCLAMATION, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_YESNO, IDYES},
        {MB_RETRYCANCEL, IDRETRY},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Type);
        ::testing::internal::CaptureStderr();
        const int answer = MessageBox(owner, "Printer Initialization Failed", "Error", test.Type);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "orbprint: Error: Printer Initialization Failed\n");
        EXPECT_EQ(answer, test.Answer);
        EXPECT_NE(IsWindowEnabled(owner), FALSE);
    }
}

TEST_F(BatchOutputTest, ProgressGoesToATerminalOnlyAfterASecond) {
    // A pseudo-terminal stands in for the user's terminal on stderr.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    // Both calls have to succeed before the terminal side can be opened.
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    std::fflush(stderr);
    // Keeps the real stderr for restoring it. No check stands between here and the restore, so a
    // failure cannot leave stderr on the pseudo-terminal.
    const int savedStderr = dup(STDERR_FILENO);
    dup2(terminal, STDERR_FILENO);
    // Collects output until nothing has arrived for 100 ms, since one read may return only part of
    // it.
    const auto readTerminal = [master] {
        std::string text;
        char buffer[256];
        pollfd ready{master, POLLIN, 0};
        while (poll(&ready, 1, 100) > 0) {
            const ssize_t got = read(master, buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            text.append(buffer, static_cast<std::size_t>(got));
        }
        return text;
    };

    ReportProgress("page 1, 0%");
    const std::string quick = readTerminal();
    // Takes the work past the one-second mark, so the next report is the first to be shown.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    ReportProgress("page 12, 35%");
    const std::string later = readTerminal();
    EndProgress();
    const std::string ended = readTerminal();

    // Flushes while stderr is still the pseudo-terminal, then switches back before the checks, so
    // that their failure messages go to the real stderr.
    std::fflush(stderr);
    dup2(savedStderr, STDERR_FILENO);
    close(savedStderr);
    close(terminal);
    close(master);
    EXPECT_EQ(quick, "") << "work shorter than a second shows nothing";
    // The carriage return goes back to the start of the line and the closing sequence erases the
    // rest of it, so a shorter text leaves nothing of a longer one behind.
    EXPECT_EQ(later, "\rorbprint: page 12, 35%\033[K");
    EXPECT_EQ(ended, "\r\033[K") << "the progress line is cleared when the work ends";
}

// Uses the same wait as the terminal test, so the silence comes from where stderr leads and not
// from the work being short.
TEST_F(BatchOutputTest, ProgressNeverGoesToAPipeOrAFile) {
    ::testing::internal::CaptureStderr();
    ReportProgress("page 1, 0%");
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    ReportProgress("page 2, 50%");
    EndProgress();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace plat
