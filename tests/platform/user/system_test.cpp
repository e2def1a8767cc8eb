// System services: starting programs without a shell, metrics, colours, cursors, icons.
#include "user_fixture.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <string>

namespace plat {
namespace {

using testing_support::WindowTest;

/// A folder of fake programs that becomes the whole PATH for one test.
class UserWinExec : public ::testing::Test {
protected:
    // Copies the old PATH before replacing it, since setenv may invalidate the pointer getenv
    // returned. With the temporary folder as the whole PATH, a test decides exactly which programs
    // can be found by name.
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        const char* path = std::getenv("PATH");
        savedPath_ = path != nullptr ? path : "";
        setenv("PATH", folder_.path().toUtf8().constData(), 1);
        record_ = folder_.filePath(QStringLiteral("record"));
        setenv("ORB_RECORD", record_.toUtf8().constData(), 1);
    }

    void TearDown() override {
        setenv("PATH", savedPath_.c_str(), 1);
        unsetenv("ORB_RECORD");
    }

    /// A program that writes its arguments, one a line, to the record file.
    void AddRecorder(const char* name) {
        QFile script(folder_.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The arguments go to a side file that is then renamed, so a test polling for the record
        // never reads half of it. The shell and mv are given by absolute path because PATH no
        // longer leads to them.
        script.write(
            "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$ORB_RECORD.part\"\n"
            "/bin/mv \"$ORB_RECORD.part\" \"$ORB_RECORD\"\n");
        script.close();
        // Without the execute permission the script could not be started.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Gives an empty string both for a missing record and for an empty one. A test expecting no
    // arguments has to check that the file exists instead.
    QString Recorded() {
        QFile file(record_);
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromUtf8(file.readAll());
    }

    QTemporaryDir folder_;
    std::string savedPath_;
    QString record_;
};

TEST_F(UserWinExec, ArgumentsAreSplitOnBlanksAndNoShellEverSeesThem) {
    AddRecorder("recorder");
    // WinExec reports success with a value above 32. Runs of blanks separate arguments without
    // producing empty ones, and the semicolon, $(id) and backquotes arrive as plain characters.
    EXPECT_EQ(WinExec("recorder  one;touch   two $(id) `x`", SW_SHOWNORMAL), 33U);
    // The program runs on its own after WinExec returns, so its record is awaited for up to ten
    // seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Recorded().isEmpty(); }, 10000));
    EXPECT_EQ(Recorded(), QStringLiteral("one;touch\ntwo\n$(id)\n`x`\n"));
}

TEST_F(UserWinExec, ControlStartsThePrinterSettingsToolWhenInstalled) {
    AddRecorder("system-config-printer");
    // Both tools are present, so this settles which one is preferred. Had xdg-open been started,
    // the record would hold an address.
    AddRecorder("xdg-open");
    EXPECT_EQ(WinExec("Control", SW_SHOWNORMAL), 33U);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(record_); }, 10000));
    EXPECT_EQ(Recorded(), QString()) << "the tool itself, with no arguments";
}

TEST_F(UserWinExec, ControlOpensThePrintServersPageOtherwise) {
    AddRecorder("xdg-open");
    EXPECT_EQ(WinExec("control", SW_SHOWNORMAL), 33U);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Recorded().isEmpty(); }, 10000));
    EXPECT_EQ(Recorded(), QStringLiteral("http://localhost:631/\n"));
}

TEST_F(UserWinExec, AProgramThatIsNotThereGivesTwo) {
    // 2 is the file-not-found code. Blank and null command lines, which name no program, give the
    // same result.
    EXPECT_EQ(WinExec("no-such-program --flag", SW_SHOWNORMAL), 2U);
    EXPECT_EQ(WinExec("Control", SW_SHOWNORMAL), 2U) << "neither tool is installed";
    EXPECT_EQ(WinExec("   ", SW_SHOWNORMAL), 2U);
    EXPECT_EQ(WinExec(nullptr, SW_SHOWNORMAL), 2U);
    EXPECT_EQ(WinExec("/no/such/folder/program", SW_SHOWNORMAL), 2U);
}

class UserSystem : public WindowTest {};

TEST_F(UserSystem, MetricsDescribeTheScreenAndTheFrames) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), screen.width());
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), screen.height());
    EXPECT_GT(GetSystemMetrics(SM_CYCAPTION), 0);
    EXPECT_GT(GetSystemMetrics(SM_CYMENU), 0);
    EXPECT_GE(GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CXBORDER));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
}

TEST_F(UserSystem, TheWaitCursorShowsUntilTheArrowComesBack) {
    const HCURSOR arrow = LoadCursor(HINSTANCE(), IDC_ARROW);
    const HCURSOR wait = LoadCursor(HINSTANCE(), IDC_WAIT);
    ASSERT_TRUE(arrow);
    ASSERT_TRUE(wait);
    EXPECT_NE(arrow, wait);
    // An unknown name gives a null handle, not some default cursor.
    EXPECT_FALSE(LoadCursor(HINSTANCE(), "NoSuchCursor"));
    SetCursor(wait);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // SetCursor returns the cursor it replaces. Going back to the arrow removes Qt's override
    // altogether, so widgets show their own cursors again.
    EXPECT_EQ(SetCursor(arrow), wait);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(GetCursor(), arrow);
}

TEST_F(UserSystem, IconsComeFromTheResourcesOnceEach) {
    const HICON icon = LoadIcon(GetProgramInstance(), "TS_Icon1");
    ASSERT_TRUE(icon);
    EXPECT_EQ(LoadIcon(GetProgramInstance(), "ts_icon1"), icon) << "names compare without case, one icon each";
    EXPECT_EQ(detail::ImageOf(icon).width(), 32);
    EXPECT_TRUE(LoadIcon(HINSTANCE(), IDI_APPLICATION));
    EXPECT_FALSE(LoadIcon(GetProgramInstance(), "NoSuchIcon"));
}

}  // namespace
}  // namespace plat
