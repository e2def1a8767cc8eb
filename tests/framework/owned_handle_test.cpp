/*
 * Puts the owning handle wrappers through scope exit, move, reset, release and selection, then
 * asks the platform what became of the underlying objects. Fonts are probed with Exists and
 * modules by their usage count, so the checks don't rely on the wrappers' own word. Raw handles
 * are copied out first because the checks outlive the owners.
 */
#include "framework/owned_handle.h"

#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/printers.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

plat::HFONT MakeFont() {
    plat::LOGFONT logFont{};
    logFont.lfHeight = 12;
    return plat::CreateFontIndirect(&logFont);
}

// GetObject returns the bytes it stored, and zero for a handle that no longer names an object.
bool Exists(plat::HFONT font) {
    plat::LOGFONT logFont;
    return plat::GetObject(font, sizeof logFont, &logFont) > 0;
}

TEST(OwnedHandle, DeletesWhatItHoldsOnceWhenItGoes) {
    plat::HFONT font;
    {
        const fw::OwnedFont owner(MakeFont());
        font = owner;
        ASSERT_TRUE(Exists(font));
    }
    EXPECT_FALSE(Exists(font));
    EXPECT_FALSE(plat::DeleteObject(font)) << "already deleted";
}

TEST(OwnedHandle, MovesHandOverTheObjectResetsAndReleasesAsAsked) {
    fw::OwnedFont first(MakeFont());
    const plat::HFONT font = first;
    fw::OwnedFont second(std::move(first));
    EXPECT_FALSE(first);  // NOLINT(bugprone-use-after-move): a moved-from owner holds nothing
    EXPECT_EQ(second.Get(), font);

    fw::OwnedFont third(MakeFont());
    const plat::HFONT replaced = third;
    third = std::move(second);
    EXPECT_FALSE(Exists(replaced)) << "the object a move replaces is deleted";
    EXPECT_TRUE(Exists(font));

    third.Reset();
    EXPECT_FALSE(Exists(font));
    EXPECT_FALSE(third);

    fw::OwnedFont kept(MakeFont());
    const plat::HFONT released = kept.Release();
    EXPECT_FALSE(kept);
    EXPECT_TRUE(Exists(released));
    EXPECT_TRUE(plat::DeleteObject(released));
}

TEST(OwnedHandle, ModulesAreFreedButErrorCodesAreNot) {
    plat::RegisterPrinterDrivers();
    const plat::HINSTANCE module = plat::LoadLibrary("PDF.DRV");
    ASSERT_GE(module.Value, 32);
    // The outer load keeps the module in memory throughout, so this count is a baseline: one more
    // inside the owner's scope, equal again after it.
    const int usage = plat::GetModuleUsage(module);
    {
        const fw::OwnedModule again(plat::LoadLibrary("PDF.DRV"));
        EXPECT_EQ(plat::GetModuleUsage(module), usage + 1);
    }
    EXPECT_EQ(plat::GetModuleUsage(module), usage);
    {
        // A result below 32 is an error code, not a module. The owner still shows it through Get.
        const fw::OwnedModule missing(plat::LoadLibrary("NOSUCH.DRV"));
        EXPECT_LT(missing.Get().Value, 32);
    }
    EXPECT_EQ(plat::GetModuleUsage(module), usage);
    plat::FreeLibrary(module);
}

TEST(ScopedSelect, PutsBackWhatWasSelectedBefore) {
    const fw::OwnedDC dc(plat::CreateCompatibleDC(plat::HDC()));
    ASSERT_TRUE(dc);
    const fw::OwnedFont first(MakeFont());
    const fw::OwnedFont second(MakeFont());
    const plat::HFONT original = plat::SelectObject(dc, first.Get());
    {
        const fw::ScopedSelect selected(dc, second);
        EXPECT_FALSE(plat::DeleteObject(second.Get())) << "selected objects are kept";
    }
    // SelectObject returns what it displaces, so this both checks the font and puts the original
    // back before the fonts and then the context are destroyed.
    EXPECT_EQ(plat::SelectObject(dc, original), first.Get()) << "the one before the step is back";
}

}  // namespace
