/*
 * Binds C++ objects to platform windows and carries each window message to the response its class
 * registered. A framework procedure finds the object with ObjectForMessage, through GWL_USERDATA
 * or the creation mark, and ReceiveMessage then runs a response or falls back on
 * DefaultProcessing. Closing goes the other way: CloseWindow asks, DestroyWindowOnly ends the
 * window and FreeObject has the owner delete the object. The handle, attached_ and the user data
 * word must agree, so they are changed together in AttachHandle and ForgetHandle.
 */
#include "framework/window_object.h"

#include "framework/application.h"
#include "platform/user.h"

#include <algorithm>
#include <cassert>

namespace fw {

namespace {
// The object whose window CreateWindow or a dialog function is making right now: its first
// messages arrive before the handle is returned, so the procedures bind it on the first one.
// One GUI thread makes windows; nested creations save and restore it (CreationGuard).
WindowObject* ObjectBeingCreated = nullptr;
}  // namespace

const ResponseTable WindowObject::Responses{nullptr, {}};

WindowObject::CreationGuard::CreationGuard(WindowObject* object) : Previous(ObjectBeingCreated) {
    ObjectBeingCreated = object;
}

// Puts the outer mark back even when ObjectForMessage has already cleared this one, so an outer
// creation still waiting for its first message can bind.
WindowObject::CreationGuard::~CreationGuard() { ObjectBeingCreated = Previous; }

WindowObject::WindowObject(WindowObject* parent) : parentObject_(parent) {}

WindowObject::~WindowObject() {
    // Messages that the destruction below causes must not reach a half-destroyed object.
    if (hwnd_ && attached_ && plat::GetWindowLong(hwnd_, plat::GWL_USERDATA) == reinterpret_cast<plat::LPARAM>(this)) {
        plat::SetWindowLong(hwnd_, plat::GWL_USERDATA, 0);
    }
    // Explicit, because childObjects_ would otherwise be destroyed as a member, after the parent's
    // window had gone.
    DestroyChildren();
    if (hwnd_ && plat::IsWindow(hwnd_)) {
        plat::DestroyWindow(hwnd_);
    }
}

Application* WindowObject::GetApplication() const {
    for (const WindowObject* object = this; object != nullptr; object = object->parentObject_) {
        if (object->owningApplication_ != nullptr) {
            return object->owningApplication_;
        }
    }
    return nullptr;
}

void WindowObject::SetupWindow() {
    // This step has no result, so a failure is left in childCreationFailed_ for derived classes to
    // read.
    if (!CreateChildren()) {
        childCreationFailed_ = true;
    }
}

bool WindowObject::CreateChildren() {
    // By index: a child's set-up may add children to this parent.
    for (std::size_t i = 0; i < childObjects_.size(); ++i) {
        WindowObject* child = childObjects_[i].get();
        // A child that already has a window is skipped, so a second run makes no duplicates. The
        // first failure ends the loop and leaves later children without windows.
        if (child->autoCreate_ && !child->hwnd_ && !child->Create()) {
            return false;
        }
    }
    return true;
}

bool WindowObject::CanClose() {
    // Stops at the first child that refuses, so later children are not asked. Without children the
    // answer is true.
    return std::all_of(childObjects_.begin(), childObjects_.end(),
                       [](const std::unique_ptr<WindowObject>& child) { return child->CanClose(); });
}

void WindowObject::CloseWindow() {
    Application* application = IsMainWindow() ? owningApplication_ : nullptr;
    const bool mayClose = application != nullptr ? application->CanClose() : CanClose();
    if (mayClose) {
        ShutDownWindow();
    }
}

void WindowObject::ShutDownWindow() {
    DestroyWindowOnly();
    // Must stay the last step: it may delete this object.
    FreeObject();
}

void WindowObject::DestroyWindowOnly() {
    if (!hwnd_) {
        return;
    }
    plat::DestroyWindow(hwnd_);
    // For a routed window, the WM_DESTROY handling in ReceiveMessage has usually forgotten the
    // handle already, and this call returns at once. A control bound with HandleOnly relies on it.
    ForgetHandle();
}

WindowObject* WindowObject::ChildAt(int index) const {
    if (index < 0 || index >= ChildCount()) {
        return nullptr;
    }
    return childObjects_[static_cast<std::size_t>(index)].get();
}

bool WindowObject::DispatchTo(ResponseKey key, Message& message) {
    const Response* response = GetResponseTable().Lookup(key);
    if (response == nullptr) {
        return false;
    }
    // The response may free this object, so no member is used after it.
    response->Function(*this, message);
    return true;
}

plat::LRESULT WindowObject::Send(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) const {
    return plat::SendMessage(hwnd_, message, wParam, lParam);
}

WindowObject* WindowObject::AdoptChild(std::unique_ptr<WindowObject> child) {
    assert(child != nullptr && child->parentObject_ == this && "a child is adopted by its own parent");
    // Lets FreeObject find its way back to this parent's DeleteChild when the child closes itself.
    child->ownerKind_ = Ownership::Parent;
    childObjects_.push_back(std::move(child));
    return childObjects_.back().get();
}

void WindowObject::DeleteChild(WindowObject* child) {
    // Compares addresses only, so a null or unknown pointer is not found and nothing happens.
    const auto found =
        std::find_if(childObjects_.begin(), childObjects_.end(),
                     [child](const std::unique_ptr<WindowObject>& owned) { return owned.get() == child; });
    if (found == childObjects_.end()) {
        return;
    }
    // Out of the list before its destructor runs, so the list stays consistent meanwhile.
    std::unique_ptr<WindowObject> doomed = std::move(*found);
    childObjects_.erase(found);
    doomed.reset();
}

void WindowObject::FreeObject() {
    switch (ownerKind_) {
    // DeleteChild destroys this object before it returns, so nothing may follow.
    case Ownership::Parent: parentObject_->DeleteChild(this); return;
    case Ownership::Application: owningApplication_->DeleteMainWindow(); return;
    case Ownership::Caller: return;
    }
}

void WindowObject::DestroyChildren() {
    // Takes the front child afresh each time instead of keeping an iterator, since a child's
    // destructor may change the list.
    while (!childObjects_.empty()) {
        std::unique_ptr<WindowObject> child = std::move(childObjects_.front());
        childObjects_.erase(childObjects_.begin());
        child.reset();
    }
}

ResponseKey WindowObject::CommandKeyFor(const Message& message) const {
    return message.ControlHandle() ? ControlKey(message.Id()) : CommandKey(message.Id());
}

Message WindowObject::ReceiveMessage(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
    // A local copy, so the result can still be returned when the response has freed this object.
    Message record{hwnd_, message, wParam, lParam};
    const ResponseTable& table = GetResponseTable();
    const Response* response = nullptr;
    if (message == plat::WM_COMMAND) {
        response = table.Lookup(CommandKeyFor(record));
    }
    // A WM_COMMAND without a response of its own gets a second lookup under the plain message, so
    // one WM_COMMAND response can take all the remaining commands.
    if (response == nullptr) {
        response = table.Lookup(MessageKey(message));
    }
    if (response != nullptr) {
        response->Function(*this, record);
    } else {
        DefaultProcessing(record);
    }
    // A WM_DESTROY response never frees its object; any other response may have.
    if (message == plat::WM_DESTROY) {
        ForgetHandle();
    }
    return record;
}

void WindowObject::AttachHandle(plat::HWND hwnd, Routing routing) {
    hwnd_ = hwnd;
    attached_ = routing == Routing::ThroughObject;
    if (attached_) {
        // Stored as a WindowObject pointer, the type ObjectForMessage casts back to. A derived
        // pointer could have another address under multiple inheritance.
        plat::SetWindowLong(hwnd, plat::GWL_USERDATA, reinterpret_cast<plat::LPARAM>(this));
    }
}

void WindowObject::ForgetHandle() {
    // Makes repeated calls harmless: the main window posts its quit message once for each window
    // it loses.
    if (!hwnd_) {
        return;
    }
    if (attached_ && plat::IsWindow(hwnd_) &&
        plat::GetWindowLong(hwnd_, plat::GWL_USERDATA) == reinterpret_cast<plat::LPARAM>(this)) {
        plat::SetWindowLong(hwnd_, plat::GWL_USERDATA, 0);
    }
    hwnd_ = plat::HWND();
    attached_ = false;
    // Child windows go with their parent; popups that a child object made live on.
    for (const std::unique_ptr<WindowObject>& child : childObjects_) {
        if (child->hwnd_ && (!plat::IsWindow(child->hwnd_) ||
                             (plat::GetWindowLong(child->hwnd_, plat::GWL_STYLE) & plat::WS_CHILD) != 0)) {
            child->ForgetHandle();
        }
    }
    if (IsMainWindow()) {
        plat::PostQuitMessage(0);
    }
}

WindowObject* WindowObject::ObjectForMessage(plat::HWND hwnd) {
    if (const plat::LPARAM data = plat::GetWindowLong(hwnd, plat::GWL_USERDATA); data != 0) {
        return reinterpret_cast<WindowObject*>(data);
    }
    WindowObject* pending = ObjectBeingCreated;
    // A marked object that has a handle is already bound, so a message from an unknown window must
    // not rebind it.
    if (pending == nullptr || pending->hwnd_) {
        return nullptr;
    }
    // The mark serves one window only. Left set, it could be tried again for messages of other
    // windows made during the creation.
    ObjectBeingCreated = nullptr;
    pending->AttachHandle(hwnd);
    return pending;
}

bool WindowObject::IsMainWindow() const { return ownerKind_ == Ownership::Application; }

}  // namespace fw
