// The profile parser and writer on any file: every value listed is read, written back into a
// fresh file and into the same file, and read again the same; the int reader stays in 16 bits.
#include "fuzz_support.h"
#include "platform/kernel.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

/// The fuzzer's own folder for the profile files, removed when the run ends.
class FuzzFolder {
public:
    FuzzFolder() {
        // Every write syncs its file: on a memory file system that costs next to nothing.
        if (std::filesystem::is_directory("/dev/shm")) {
            path_ = "/dev/shm/orb-profile-fuzz-XXXXXX";
        }
        FUZZ_CHECK(mkdtemp(path_.data()) != nullptr);
    }
    ~FuzzFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    FuzzFolder(const FuzzFolder&) = delete;
    FuzzFolder& operator=(const FuzzFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_ = "/tmp/orb-profile-fuzz-XXXXXX";
};

const std::string& Folder() {
    static const FuzzFolder folder;
    return folder.Path();
}

/// A NUL-separated name list, double-NUL terminated.
std::vector<std::string> Names(const std::vector<char>& buffer) {
    std::vector<std::string> names;
    for (const char* name = buffer.data(); *name != '\0'; name += std::string_view(name).size() + 1) {
        names.emplace_back(name);
    }
    return names;
}

std::string Value(const char* section, const char* key, const std::string& file, std::size_t room) {
    std::vector<char> buffer(room + 1);
    const int count =
        plat::GetPrivateProfileString(section, key, "", buffer.data(), static_cast<int>(buffer.size()), file.c_str());
    FUZZ_CHECK(count >= 0 && static_cast<std::size_t>(count) < buffer.size());
    FUZZ_CHECK(buffer[static_cast<std::size_t>(count)] == '\0');
    return std::string(buffer.data(), static_cast<std::size_t>(count));
}

struct Entry {
    std::string Section;
    std::string Key;
    std::string Value;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string original = Folder() + "/FUZZ.INI";
    const std::string copy = Folder() + "/COPY.INI";
    std::remove(copy.c_str());
    {
        std::ofstream out(original, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::size_t room = size + 2;
    std::vector<char> sectionList(room + 1);
    plat::GetPrivateProfileString(nullptr, nullptr, "", sectionList.data(), static_cast<int>(sectionList.size()),
                                  original.c_str());
    std::vector<Entry> entries;
    for (const std::string& section : Names(sectionList)) {
        std::vector<char> keyList(room + 1);
        plat::GetPrivateProfileString(section.c_str(), nullptr, "", keyList.data(), static_cast<int>(keyList.size()),
                                      original.c_str());
        for (const std::string& key : Names(keyList)) {
            const std::string value = Value(section.c_str(), key.c_str(), original, room);
            const int number = plat::GetPrivateProfileInt(section.c_str(), key.c_str(), 7, original.c_str());
            FUZZ_CHECK(number >= -32768 && number <= 32767);
            entries.push_back({section, key, value});
        }
    }
    // Written back into the same file, every value still reads as it did.
    for (const Entry& entry : entries) {
        plat::WritePrivateProfileString(entry.Section.c_str(), entry.Key.c_str(), entry.Value.c_str(),
                                        original.c_str());
    }
    for (const Entry& entry : entries) {
        FUZZ_CHECK_EQUAL(Value(entry.Section.c_str(), entry.Key.c_str(), original, room), entry.Value);
    }

    // Into a fresh file, in one batch: every value written reads back the same. Text that would
    // break the file's lines is refused, not written.
    std::vector<bool> written(entries.size());
    {
        plat::ProfileWriteBatch batch(copy.c_str());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            written[i] = plat::WritePrivateProfileString(entries[i].Section.c_str(), entries[i].Key.c_str(),
                                                         entries[i].Value.c_str(), copy.c_str()) != plat::FALSE;
        }
        FUZZ_CHECK(batch.Commit() == 0);
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (written[i]) {
            FUZZ_CHECK_EQUAL(Value(entries[i].Section.c_str(), entries[i].Key.c_str(), copy, room), entries[i].Value);
        }
    }
    return 0;
}
