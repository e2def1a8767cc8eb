/*
 * Tests the module table that stands behind LoadLibrary and GetProcAddress. A test registers a
 * name with its exported functions, loads it to get a handle, looks functions up through that
 * handle and frees it again. Handles are counted by reference and die with the last free.
 * Registered names stay taken, which is why the tests use different ones.
 */
#include "platform/kernel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int setupCalls = 0;
void CountSetup() { ++setupCalls; }
void OtherEntry() {}

// Each case runs in its own process or registers its own module name.
void RegisterSample(const char* name) {
    // A failed ASSERT in a helper returns from the helper only; the calling test goes on and fails
    // at its own checks.
    ASSERT_TRUE(plat::RegisterModule(name, {{"ExtDeviceMode", &CountSetup}, {"Other", &OtherEntry}}));
}

TEST(Modules, FoundByModuleNameNeverByPath) {
    RegisterSample("SAMPLE");
    struct Case {
        const char* Name;
        bool Found;
    };
    // Letter case and a .DRV ending do not matter. A path, a drive prefix, another extension or a
    // trailing blank makes the name unknown, and so does an extension with nothing before it.
    const Case cases[] = {
        {"SAMPLE", true},
        {"sample", true},
        {"Sample.DRV", true},
        {"SAMPLE.drv", true},
        {"/tmp/SAMPLE.DRV", false},
        {"./SAMPLE", false},
        {"..\\SAMPLE.DRV", false},
        {"C:SAMPLE.DRV", false},
        {"SAMPLE.DLL", false},
        {".DRV", false},
        {"", false},
        {nullptr, false},
        {"UNKNOWN.DRV", false},
        {"SAMPLE ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name != nullptr ? c.Name : "(null)");
        const plat::HINSTANCE module = plat::LoadLibrary(c.Name);
        if (c.Found) {
            // Values below 32 are error codes, so a real handle starts at 32. On failure the same
            // field carries the error, and looking up a function through it gives null.
            EXPECT_GE(module.Value, 32);
            EXPECT_EQ(plat::GetProcAddress(module, "ExtDeviceMode"), &CountSetup);
            EXPECT_TRUE(plat::FreeLibrary(module));
        } else {
            EXPECT_EQ(module.Value, plat::ERROR_FILE_NOT_FOUND);
            EXPECT_EQ(plat::GetProcAddress(module, "ExtDeviceMode"), nullptr);
        }
    }
}

TEST(Modules, ExportsAreLookedUpByExactName) {
    RegisterSample("LOOKUP");
    const plat::HINSTANCE module = plat::LoadLibrary("LOOKUP.DRV");
    const plat::FARPROC setup = plat::GetProcAddress(module, "ExtDeviceMode");
    ASSERT_NE(setup, nullptr);
    setup();
    // The counter belongs to the whole process; it reads 1 because no other test calls the
    // function.
    EXPECT_EQ(setupCalls, 1);
    EXPECT_EQ(plat::GetProcAddress(module, "Other"), &OtherEntry);
    EXPECT_EQ(plat::GetProcAddress(module, "DeviceMode"), nullptr);
    EXPECT_EQ(plat::GetProcAddress(module, "extdevicemode"), nullptr);
    EXPECT_EQ(plat::GetProcAddress(module, nullptr), nullptr);
    EXPECT_EQ(plat::GetProcAddress(plat::HINSTANCE(), "ExtDeviceMode"), nullptr);
    plat::FreeLibrary(module);
}

TEST(Modules, LastFreeUnloadsAndTheHandleDies) {
    RegisterSample("COUNTED");
    const plat::HINSTANCE first = plat::LoadLibrary("COUNTED");
    // Another spelling of the same module gives the same handle and raises its usage to 2.
    const plat::HINSTANCE second = plat::LoadLibrary("counted.drv");
    EXPECT_EQ(first, second);
    EXPECT_EQ(plat::GetModuleUsage(first), 2);

    EXPECT_TRUE(plat::FreeLibrary(first));
    EXPECT_EQ(plat::GetModuleUsage(first), 1);
    EXPECT_NE(plat::GetProcAddress(first, "Other"), nullptr) << "still loaded by the second reference";

    EXPECT_TRUE(plat::FreeLibrary(second));
    EXPECT_EQ(plat::GetModuleUsage(first), 0);
    EXPECT_EQ(plat::GetProcAddress(first, "Other"), nullptr);
    EXPECT_FALSE(plat::FreeLibrary(first)) << "one free too many";

    const plat::HINSTANCE again = plat::LoadLibrary("COUNTED");
    EXPECT_GE(again.Value, 32);
    EXPECT_NE(again, first) << "a stale handle does not come back to life";
    EXPECT_EQ(plat::GetProcAddress(first, "Other"), nullptr);
    plat::FreeLibrary(again);
}

TEST(Modules, RegistrationRefusesBadAndTakenNames) {
    RegisterSample("TAKEN");
    // Letter case does not make a name new. An extension or a path separator is refused at
    // registration, since loading strips .DRV and rejects paths.
    const char* const refused[] = {"TAKEN", "taken", "", nullptr, "A.DRV", "dir/NAME", "dir\\NAME"};
    for (const char* name : refused) {
        EXPECT_FALSE(plat::RegisterModule(name, {{"Other", &OtherEntry}})) << (name != nullptr ? name : "(null)");
    }
    // A module may export nothing, and a name registered in mixed case is found in any case.
    EXPECT_TRUE(plat::RegisterModule("Mixed", {}));
    EXPECT_GE(plat::LoadLibrary("MIXED.DRV").Value, 32);
}

TEST(Modules, ProcInstancesAreTheProceduresThemselves) {
    using Callback = int (*)(int);
    // A lambda without captures converts to a plain function pointer, which is what lets the two
    // pointers be compared.
    const Callback callback = [](int value) { return value + 1; };
    const Callback instance = plat::MakeProcInstance(callback, plat::HINSTANCE());
    EXPECT_EQ(instance, callback);
    EXPECT_EQ(instance(1), 2);
    plat::FreeProcInstance(instance);
}

}  // namespace
