#pragma once
// Owners for what the platform hands out to be given back: drawing objects (DeleteObject),
// device contexts (DeleteDC) and modules (FreeLibrary), and guards that put back what one
// drawing step selected or set. Objects a window keeps live in an owner among its fields;
// objects of one paint step in an owner on the stack.

#include "platform/gdi.h"
#include "platform/kernel.h"

#include <utility>

namespace fw {

/// Owns one handle and gives it back with Free when it goes, at most once. Reads as the
/// handle it holds, so it passes wherever the platform takes one.
template <class Handle, class Free>
class OwnedHandle {
public:
    OwnedHandle() = default;
    explicit OwnedHandle(Handle handle) : Held(handle) {}
    ~OwnedHandle() { Reset(); }
    OwnedHandle(OwnedHandle&& other) noexcept : Held(other.Release()) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept {
        if (this != &other) {
            Reset(other.Release());
        }
        return *this;
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;

    /// Gives back the handle held, if any, and holds handle instead.
    void Reset(Handle handle = Handle()) {
        if (Held) {
            Free{}(Held);
        }
        Held = handle;
    }
    /// Lets go of the handle without giving it back.
    Handle Release() { return std::exchange(Held, Handle()); }
    Handle Get() const { return Held; }
    operator Handle() const { return Held; }
    explicit operator bool() const { return static_cast<bool>(Held); }

private:
    Handle Held{};
};

struct DeleteGdiObject {
    void operator()(plat::HGDIOBJ object) const { plat::DeleteObject(object); }
};
struct DeleteContext {
    void operator()(plat::HDC dc) const { plat::DeleteDC(dc); }
};
struct FreeModule {
    /// Results of LoadLibrary below 32 are error codes, not modules.
    void operator()(plat::HINSTANCE module) const {
        if (module.Value >= 32) {
            plat::FreeLibrary(module);
        }
    }
};

using OwnedPen = OwnedHandle<plat::HPEN, DeleteGdiObject>;
using OwnedBrush = OwnedHandle<plat::HBRUSH, DeleteGdiObject>;
using OwnedFont = OwnedHandle<plat::HFONT, DeleteGdiObject>;
using OwnedBitmap = OwnedHandle<plat::HBITMAP, DeleteGdiObject>;
using OwnedDC = OwnedHandle<plat::HDC, DeleteContext>;
using OwnedModule = OwnedHandle<plat::HINSTANCE, FreeModule>;

/// Selects an object into a context for one step and selects the previous one back.
template <class Object>
class ScopedSelect {
public:
    ScopedSelect(plat::HDC dc, Object object) : dc_(dc), previous_(plat::SelectObject(dc, object)) {}
    ~ScopedSelect() {
        if (previous_) {
            plat::SelectObject(dc_, previous_);
        }
    }
    ScopedSelect(const ScopedSelect&) = delete;
    ScopedSelect& operator=(const ScopedSelect&) = delete;

private:
    plat::HDC dc_;
    Object previous_;
};

template <class Handle, class Free>
ScopedSelect(plat::HDC, const OwnedHandle<Handle, Free>&) -> ScopedSelect<Handle>;

/// Sets a background mode for one step and puts the old one back.
class ScopedBkMode {
public:
    ScopedBkMode(plat::HDC dc, int mode) : dc_(dc), previous_(plat::SetBkMode(dc, mode)) {}
    ~ScopedBkMode() { plat::SetBkMode(dc_, previous_); }
    ScopedBkMode(const ScopedBkMode&) = delete;
    ScopedBkMode& operator=(const ScopedBkMode&) = delete;

private:
    plat::HDC dc_;
    int previous_;
};

}  // namespace fw
