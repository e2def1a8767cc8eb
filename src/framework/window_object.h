#pragma once
// The common base of window, dialog and control objects: the window handle, the parent and
// its owned children, message dispatch through response tables, the set-up step and the
// close path.
//
// Ownership: a child object belongs to its parent (made with fw::MakeChild, freed by the
// parent or by its own close path); the main window belongs to the application; a modal
// dialog belongs to fw::ExecDialog for one run. Other objects belong to whoever made them.

#include "framework/response_table.h"
#include "platform/types.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fw {

class Application;

class WindowObject {
public:
    /// parent may be null (a top-level window). The object does not own itself; see MakeChild.
    explicit WindowObject(WindowObject* parent);
    /// Destroys the remaining children (in the order they were made), then the window.
    virtual ~WindowObject();
    WindowObject(const WindowObject&) = delete;
    WindowObject& operator=(const WindowObject&) = delete;

    /// The window; none before Create and after the window is destroyed.
    plat::HWND Handle() const { return hwnd_; }
    WindowObject* Parent() const { return parentObject_; }
    /// The application that owns the top of this object's parent chain, or null.
    Application* GetApplication() const;

    /// Makes the window, runs SetupWindow (which makes the children's windows) and returns
    /// true; false when the window or a child's window cannot be made (nothing is left).
    virtual bool Create() = 0;

    /// Runs once the window exists. The framework's step makes the windows of the children
    /// that take part in automatic creation, in the order they were made. A derived type calls
    /// the inherited step first, so its children exist when its own code runs.
    virtual void SetupWindow();

    /// Whether the object may close; the framework's answer is the children's answer.
    virtual bool CanClose();

    /// The close path: asks CanClose (for the main window, the application's CanClose), then
    /// destroys the window and frees the object when its parent or the application owns it.
    /// After it returns the object may be gone: the caller must not touch it again.
    virtual void CloseWindow();
    /// The close path without asking: destroys the window and frees an owned object.
    void ShutDownWindow();
    /// Destroys the window only; the object stays (and can be created again).
    void DestroyWindowOnly();

    /// Children take part in their parent's automatic creation unless left out here
    /// (their owner then creates them with fw::MakeWindow).
    void DisableAutoCreate() { autoCreate_ = false; }
    void EnableAutoCreate() { autoCreate_ = true; }
    bool IsAutoCreated() const { return autoCreate_; }

    int ChildCount() const { return static_cast<int>(childObjects_.size()); }
    WindowObject* ChildAt(int index) const;

    /// Runs the response for key (looked up from this object's class upwards) with the given
    /// record; returns false, doing nothing, when there is none. A menu command uses this to
    /// run a button's response with the same record.
    bool DispatchTo(ResponseKey key, Message& message);

    /// The platform's default processing of the record (DefWindowProc for windows, the
    /// dialog manager's default for dialogs); sets message.Result.
    virtual void DefaultProcessing(Message& message) = 0;

    /// SendMessage to this object's window.
    plat::LRESULT Send(plat::UINT message, plat::WPARAM wParam = 0, plat::LPARAM lParam = 0) const;

    static const ResponseTable Responses;

    /// Takes ownership of a child made for this parent (child->Parent() must be this).
    /// fw::MakeChild calls it; the child becomes the last of the children.
    WindowObject* AdoptChild(std::unique_ptr<WindowObject> child);

    /// Frees a child owned by this parent (its window is destroyed first if it still exists).
    void DeleteChild(WindowObject* child);

    /// Frees this object when its parent or the application owns it; otherwise does nothing.
    /// After it returns the object may be gone.
    void FreeObject();

    /// Whether a parent or the application owns this object.
    bool IsOwned() const { return ownerKind_ != Ownership::Caller; }

protected:
    /// Every class with responses of its own overrides this to return its table, whose Base
    /// is the table of the class it derives from.
    virtual const ResponseTable& GetResponseTable() const { return Responses; }

    /// Makes the windows of the auto-created children; false when one cannot be made.
    bool CreateChildren();

    /// A window procedure or dialog procedure of the framework hands a message here.
    /// Returns the record after dispatch (the caller must not touch the object afterwards:
    /// a response may have freed it).
    Message ReceiveMessage(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam);

    /// Which key a WM_COMMAND record is looked up by: a window keys it by control id when
    /// lParam names a control, else by command id.
    virtual ResponseKey CommandKeyFor(const Message& message) const;

    /// Binds the window to this object. Routed: the framework's procedure gets its messages
    /// and finds the object through GWL_USERDATA; otherwise (a standard control) only the
    /// handle is kept.
    enum class Routing : bool { HandleOnly, ThroughObject };
    void AttachHandle(plat::HWND hwnd, Routing routing = Routing::ThroughObject);
    /// The window has gone (WM_DESTROY or DestroyWindow): forgets it and the windows of the
    /// child objects that went with it; the main window ends the message loop.
    void ForgetHandle();

    /// The object a framework procedure's message belongs to: the one GWL_USERDATA names, or
    /// the object whose window is being made right now (its first messages come before
    /// CreateWindow returns), which is then attached.
    static WindowObject* ObjectForMessage(plat::HWND hwnd);

    /// Marks the object whose window the next framework procedure message belongs to; the
    /// previous mark comes back when the guard ends.
    class CreationGuard {
    public:
        explicit CreationGuard(WindowObject* object);
        ~CreationGuard();
        CreationGuard(const CreationGuard&) = delete;
        CreationGuard& operator=(const CreationGuard&) = delete;

    private:
        WindowObject* Previous;
    };

    /// True while SetupWindow's automatic creation has failed for this Create.
    bool childCreationFailed_ = false;

private:
    friend class Application;
    enum class Ownership { Caller, Parent, Application };

    bool IsMainWindow() const;
    void DestroyChildren();

    WindowObject* parentObject_ = nullptr;
    std::vector<std::unique_ptr<WindowObject>> childObjects_;
    plat::HWND hwnd_;
    Ownership ownerKind_ = Ownership::Caller;
    Application* owningApplication_ = nullptr;
    bool autoCreate_ = true;
    bool attached_ = false;
};

/// Makes a T(parent, args...) owned by parent as its newest child and returns it. Its window
/// is made with the parent's (automatic creation) or later by fw::MakeWindow.
template <class T, class... Args>
T* MakeChild(WindowObject* parent, Args&&... args) {
    auto child = std::make_unique<T>(parent, std::forward<Args>(args)...);
    T* result = child.get();
    parent->AdoptChild(std::move(child));
    return result;
}

}  // namespace fw
