/*
 * Tests the DOS-style file calls on real files in the Windows directory. The calls return 0 or an
 * errno value and hand results back through pointers, so a test checks both the code and what the
 * pointer received. A small owner class closes handles when a test leaves its scope. Covered are
 * access modes, truncation, seeking, and the refusal of anything that is not a regular file.
 */
#include "platform/kernel.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

std::string PathOf(const char* name) { return plat::WindowsDirectoryPath() + "/" + name; }

// Closes a handle the test opened, whatever the test's outcome.
class OpenFile {
public:
    OpenFile() = default;
    // HFILE_ERROR marks an owner without a handle. A failed open leaves that value in place, so
    // nothing is closed then.
    ~OpenFile() {
        if (Handle != plat::HFILE_ERROR) {
            plat::DosCloseFile(Handle);
        }
    }
    // A copy would hold the same handle and close it a second time.
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    plat::HFILE Handle = plat::HFILE_ERROR;
};

TEST(DosFiles, OpenNeverCreatesAFile) {
    const std::string path = PathOf("missing.txt");
    // The low bits ask for reading, writing and both. Even the two writing modes must report
    // ENOENT instead of making the file.
    for (plat::WORD mode : {plat::WORD{0x3D00}, plat::WORD{0x3D01}, plat::WORD{0x3D02}}) {
        OpenFile file;
        EXPECT_EQ(plat::DosOpenFile(path.c_str(), mode, &file.Handle), ENOENT);
        EXPECT_EQ(file.Handle, plat::HFILE_ERROR);
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    OpenFile file;
    EXPECT_EQ(plat::DosOpenFile("", 0, &file.Handle), ENOENT);
    EXPECT_EQ(plat::DosOpenFile(nullptr, 0, &file.Handle), ENOENT);
}

TEST(DosFiles, AccessBitsDecideWhatTheHandleMayDo) {
    const std::string path = PathOf("data.txt");
    std::ofstream(path) << "abc";
    struct Case {
        plat::WORD Mode;
        int OpenResult;
        bool CanRead;
        bool CanWrite;
    };
    // The low bits alone decide: 0x3D42 and 0x0002 both end in 2 and give read and write access,
    // whatever the other bits hold. Endings 3 and 7 name no access mode and give EINVAL.
    const Case cases[] = {
        {0x3D00, 0, true, false}, {0x3D01, 0, false, true},       {0x3D02, 0, true, true},
        {0x3D42, 0, true, true},  // sharing bits are ignored
        {0x0002, 0, true, true},  {0x3D03, EINVAL, false, false}, {0x3D07, EINVAL, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Mode);
        OpenFile file;
        ASSERT_EQ(plat::DosOpenFile(path.c_str(), c.Mode, &file.Handle), c.OpenResult);
        if (c.OpenResult != 0) {
            EXPECT_EQ(file.Handle, plat::HFILE_ERROR);
            continue;
        }
        char byte = 0;
        std::size_t count = 0;
        EXPECT_EQ(plat::DosReadFile(file.Handle, &byte, 1, &count) == 0, c.CanRead);
        EXPECT_EQ(count, c.CanRead ? 1u : 0u);
        // The count must be set on failure too. In the 0x3D00 row it still holds 1 from the read,
        // and the refused write has to bring it to 0.
        EXPECT_EQ(plat::DosWriteFile(file.Handle, "Z", 1, &count) == 0, c.CanWrite);
        EXPECT_EQ(count, c.CanWrite ? 1u : 0u);
    }
}

TEST(DosFiles, CreateTruncatesAndThePositionMoves) {
    const std::string path = PathOf("made.txt");
    std::ofstream(path) << "old contents that must go";
    OpenFile file;
    ASSERT_EQ(plat::DosCreateFile(path.c_str(), &file.Handle), 0);
    // Starts at -1 so that a 0 afterwards shows that the call stored a size.
    std::int64_t size = -1;
    EXPECT_EQ(plat::DosFileSize(file.Handle, &size), 0);
    EXPECT_EQ(size, 0);

    std::size_t count = 0;
    EXPECT_EQ(plat::DosWriteFile(file.Handle, "0123456789", 10, &count), 0);
    EXPECT_EQ(count, 10u);
    EXPECT_EQ(plat::DosFileSize(file.Handle, &size), 0);
    EXPECT_EQ(size, 10);

    struct Case {
        std::int64_t Offset;
        int Origin;
        std::int64_t Position;
        char Byte;
    };
    // The rows build on one another. Reading at 4 leaves the position at 5, so moving by 2 gives
    // 7; one back from the end of ten bytes gives 9.
    const Case cases[] = {
        {4, plat::DOS_SEEK_SET, 4, '4'},
        {2, plat::DOS_SEEK_CUR, 7, '7'},  // after the byte read at 4
        {-1, plat::DOS_SEEK_END, 9, '9'},
    };
    for (const Case& c : cases) {
        std::int64_t position = -1;
        ASSERT_EQ(plat::DosSeekFile(file.Handle, c.Offset, c.Origin, &position), 0);
        EXPECT_EQ(position, c.Position);
        char byte = 0;
        EXPECT_EQ(plat::DosReadFile(file.Handle, &byte, 1, &count), 0);
        EXPECT_EQ(byte, c.Byte);
    }
    // A null buffer is accepted when nothing is to be read.
    EXPECT_EQ(plat::DosReadFile(file.Handle, nullptr, 0, &count), 0);
    // Origin 3 is none of the three seek origins, and -100 from the start would lie before the
    // file; both are refused.
    EXPECT_EQ(plat::DosSeekFile(file.Handle, 0, 3, nullptr), EINVAL);
    EXPECT_EQ(plat::DosSeekFile(file.Handle, -100, plat::DOS_SEEK_SET, nullptr), EINVAL);
}

TEST(DosFiles, OnlyRegularFilesOpen) {
    const std::string folder = PathOf("folder");
    const std::string fifo = PathOf("fifo");
    std::filesystem::create_directory(folder);
    // mkfifo fails if the name exists, so the directory must not hold a FIFO left by an earlier
    // run.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (plat::WORD mode : {plat::WORD{0x3D00}, plat::WORD{0x3D02}}) {
        OpenFile file;
        EXPECT_EQ(plat::DosOpenFile(folder.c_str(), mode, &file.Handle), EISDIR) << "a folder is no file";
        EXPECT_EQ(file.Handle, plat::HFILE_ERROR);
        // A FIFO without a writer would block a plain open for ever.
        EXPECT_NE(plat::DosOpenFile(fifo.c_str(), mode, &file.Handle), 0);
        EXPECT_EQ(file.Handle, plat::HFILE_ERROR);
    }
    OpenFile file;
    EXPECT_NE(plat::DosCreateFile(folder.c_str(), &file.Handle), 0);
    EXPECT_EQ(file.Handle, plat::HFILE_ERROR);
}

TEST(DosFiles, CloseOfAHandleThatIsNotOpenFails) {
    EXPECT_EQ(plat::DosCloseFile(plat::HFILE_ERROR), EBADF);
    std::int64_t size = 0;
    EXPECT_EQ(plat::DosFileSize(plat::HFILE_ERROR, &size), EBADF);
}

}  // namespace
