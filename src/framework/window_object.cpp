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

WindowObject::CreationGuard::~CreationGuard() { ObjectBeingCreated = Previous; }

WindowObject::WindowObject(WindowObject* parent) : ParentObject(parent) {}

WindowObject::~WindowObject() {
    // Messages that the destruction below causes must not reach a half-destroyed object.
    if (Hwnd && Attached && plat::GetWindowLong(Hwnd, plat::GWL_USERDATA) == reinterpret_cast<plat::LPARAM>(this)) {
        plat::SetWindowLong(Hwnd, plat::GWL_USERDATA, 0);
    }
    DestroyChildren();
    if (Hwnd && plat::IsWindow(Hwnd)) {
        plat::DestroyWindow(Hwnd);
    }
}

Application* WindowObject::GetApplication() const {
    for (const WindowObject* object = this; object != nullptr; object = object->ParentObject) {
        if (object->OwningApplication != nullptr) {
            return object->OwningApplication;
        }
    }
    return nullptr;
}

void WindowObject::SetupWindow() {
    if (!CreateChildren()) {
        ChildCreationFailed = true;
    }
}

bool WindowObject::CreateChildren() {
    // By index: a child's set-up may add children to this parent.
    for (std::size_t i = 0; i < ChildObjects.size(); ++i) {
        WindowObject* child = ChildObjects[i].get();
        if (child->AutoCreate && !child->Hwnd && !child->Create()) {
            return false;
        }
    }
    return true;
}

bool WindowObject::CanClose() {
    return std::all_of(ChildObjects.begin(), ChildObjects.end(),
                       [](const std::unique_ptr<WindowObject>& child) { return child->CanClose(); });
}

void WindowObject::CloseWindow() {
    Application* application = IsMainWindow() ? OwningApplication : nullptr;
    const bool mayClose = application != nullptr ? application->CanClose() : CanClose();
    if (mayClose) {
        ShutDownWindow();
    }
}

void WindowObject::ShutDownWindow() {
    DestroyWindowOnly();
    FreeObject();
}

void WindowObject::DestroyWindowOnly() {
    if (!Hwnd) {
        return;
    }
    plat::DestroyWindow(Hwnd);
    ForgetHandle();
}

WindowObject* WindowObject::ChildAt(int index) const {
    if (index < 0 || index >= ChildCount()) {
        return nullptr;
    }
    return ChildObjects[static_cast<std::size_t>(index)].get();
}

bool WindowObject::DispatchTo(ResponseKey key, Message& message) {
    const Response* response = GetResponseTable().Lookup(key);
    if (response == nullptr) {
        return false;
    }
    response->Function(*this, message);
    return true;
}

plat::LRESULT WindowObject::Send(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) const {
    return plat::SendMessage(Hwnd, message, wParam, lParam);
}

WindowObject* WindowObject::AdoptChild(std::unique_ptr<WindowObject> child) {
    assert(child != nullptr && child->ParentObject == this && "a child is adopted by its own parent");
    child->OwnerKind = Ownership::Parent;
    ChildObjects.push_back(std::move(child));
    return ChildObjects.back().get();
}

void WindowObject::DeleteChild(WindowObject* child) {
    const auto found = std::find_if(ChildObjects.begin(), ChildObjects.end(),
                                    [child](const std::unique_ptr<WindowObject>& owned) { return owned.get() == child; });
    if (found == ChildObjects.end()) {
        return;
    }
    // Out of the list before its destructor runs, so the list stays consistent meanwhile.
    std::unique_ptr<WindowObject> doomed = std::move(*found);
    ChildObjects.erase(found);
    doomed.reset();
}

void WindowObject::FreeObject() {
    switch (OwnerKind) {
        case Ownership::Parent:
            ParentObject->DeleteChild(this);
            return;
        case Ownership::Application:
            OwningApplication->DeleteMainWindow();
            return;
        case Ownership::Caller:
            return;
    }
}

void WindowObject::DestroyChildren() {
    while (!ChildObjects.empty()) {
        std::unique_ptr<WindowObject> child = std::move(ChildObjects.front());
        ChildObjects.erase(ChildObjects.begin());
        child.reset();
    }
}

ResponseKey WindowObject::CommandKeyFor(const Message& message) const {
    return message.ControlHandle() ? ControlKey(message.Id()) : CommandKey(message.Id());
}

Message WindowObject::ReceiveMessage(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
    Message record{Hwnd, message, wParam, lParam};
    const ResponseTable& table = GetResponseTable();
    const Response* response = nullptr;
    if (message == plat::WM_COMMAND) {
        response = table.Lookup(CommandKeyFor(record));
    }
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
    Hwnd = hwnd;
    Attached = routing == Routing::ThroughObject;
    if (Attached) {
        plat::SetWindowLong(hwnd, plat::GWL_USERDATA, reinterpret_cast<plat::LPARAM>(this));
    }
}

void WindowObject::ForgetHandle() {
    if (!Hwnd) {
        return;
    }
    if (Attached && plat::IsWindow(Hwnd) &&
        plat::GetWindowLong(Hwnd, plat::GWL_USERDATA) == reinterpret_cast<plat::LPARAM>(this)) {
        plat::SetWindowLong(Hwnd, plat::GWL_USERDATA, 0);
    }
    Hwnd = plat::HWND();
    Attached = false;
    // Child windows go with their parent; popups that a child object made live on.
    for (const std::unique_ptr<WindowObject>& child : ChildObjects) {
        if (child->Hwnd &&
            (!plat::IsWindow(child->Hwnd) || (plat::GetWindowLong(child->Hwnd, plat::GWL_STYLE) & plat::WS_CHILD) != 0)) {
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
    if (pending == nullptr || pending->Hwnd) {
        return nullptr;
    }
    ObjectBeingCreated = nullptr;
    pending->AttachHandle(hwnd);
    return pending;
}

bool WindowObject::IsMainWindow() const { return OwnerKind == Ownership::Application; }

}  // namespace fw
