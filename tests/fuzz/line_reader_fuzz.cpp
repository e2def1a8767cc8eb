// The line reader on any bytes: every line fits its buffer and holds no line end, no Ctrl-Z
// and no control byte but TAB and FF (a form feed starts a new page where it stands); every
// byte is consumed once; the percentage stays in 0..100.
#include "document/line_reader.h"
#include "fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The reader opens files by name; a memory file keeps the fuzzer off the disk.
    const int file = memfd_create("line-reader-input", MFD_CLOEXEC);
    FUZZ_CHECK(file >= 0);
    FUZZ_CHECK(size == 0 || write(file, data, size) == static_cast<ssize_t>(size));
    const std::string name = "/proc/self/fd/" + std::to_string(file);
    {
        LineReader reader(name.c_str(), 0x3D02, 1024);
        FUZZ_CHECK(reader.Size == static_cast<std::int32_t>(size));
        std::size_t textBytes = 0;
        std::int32_t lastPosition = 0;
        while (!reader.AtEnd()) {
            const char* line = reader.ReadLine();
            const std::size_t length = std::strlen(line);
            FUZZ_CHECK(length < LineBufferSize);
            for (std::size_t i = 0; i < length; ++i) {
                const unsigned char c = static_cast<unsigned char>(line[i]);
                FUZZ_CHECK(c >= 32 || c == '\t' || c == '\f');
            }
            textBytes += length;
            FUZZ_CHECK(reader.Position > lastPosition || length == 0);
            FUZZ_CHECK(reader.Position <= reader.Size);
            lastPosition = reader.Position;
            const std::int16_t percent = reader.PercentRead();
            FUZZ_CHECK(percent >= 0 && percent <= 100);
        }
        FUZZ_CHECK(reader.Position == reader.Size);
        FUZZ_CHECK(textBytes <= size);
    }
    close(file);
    return 0;
}
