#pragma once
// What a print job needs of the program around it: the window its Print Status box and
// messages belong to, kept disabled while the job runs so that no second job can start.

#include "platform/types.h"

namespace fw {
class WindowObject;
}  // namespace fw

class JobHost {
public:
    virtual ~JobHost() = default;

    /// The owner of the job's boxes; null for a run without windows, whose job then shows
    /// no Print Status box (a stop signal still cancels it).
    virtual fw::WindowObject* Owner() = 0;
    /// Disables the owner for the job; true when this disabled it (it was enabled).
    virtual bool DisableOwner() = 0;
    /// Enables the owner again after a job that disabled it.
    virtual void RestoreOwner() = 0;
};

/// The host of a job that window runs; a null window hosts a run without windows.
class WindowJobHost : public JobHost {
public:
    explicit WindowJobHost(fw::WindowObject* window) : window_(window) {}

    fw::WindowObject* Owner() override { return window_; }
    bool DisableOwner() override;
    void RestoreOwner() override;

private:
    plat::HWND Handle() const;

    fw::WindowObject* window_;
};
