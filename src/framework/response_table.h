#pragma once
// Message records and response tables: how a window object maps the messages, control
// notifications and menu commands it receives to its member functions.
//
// A class declares one static table of {key, response}; lookup starts at the object's own
// class, walks to the base class's table and ends in the platform's default processing:
//
//   class MainWindow : public fw::Window {
//       ...
//   private:
//       void ResizePane(fw::Message& message);
//       void OpenFile(fw::Message& message);
//       const fw::ResponseTable& GetResponseTable() const override { return Responses; }
//       static const fw::ResponseTable Responses;
//   };
//
//   const fw::ResponseTable MainWindow::Responses{
//       &fw::Window::Responses,
//       {
//           {fw::MessageKey(plat::WM_SIZE), fw::Respond<&MainWindow::ResizePane>},
//           {fw::ControlKey(202), fw::Respond<&MainWindow::OpenFile>},
//           {fw::CommandKey(101), fw::Respond<&MainWindow::OpenFile>},
//       }};

#include "platform/types.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace fw {

class WindowObject;

/// One message as a response gets it. Result is what the sender gets back (0 unless a
/// response sets it); a response that wants the default behaviour as well calls the
/// object's DefaultProcessing with the same record.
struct Message {
    plat::HWND Receiver;
    plat::UINT Msg = 0;
    plat::WPARAM WParam = 0;
    plat::LPARAM LParam = 0;
    plat::LRESULT Result = 0;
    /// Set by a dialog's DefaultProcessing: the dialog manager handles the message afterwards.
    bool LeftToDefault = false;

    /// WM_COMMAND: the control or command id (wParam).
    int Id() const { return static_cast<int>(plat::LOWORD(static_cast<plat::LPARAM>(WParam))); }
    /// WM_COMMAND: the notification code (high word of lParam); 0 for a menu command.
    plat::WORD NotifyCode() const { return plat::HIWORD(LParam); }
    /// WM_COMMAND: the sending control's window (low word of lParam); none for a menu command.
    plat::HWND ControlHandle() const { return plat::HWND(plat::LOWORD(LParam)); }
};

/// What a response answers: a window message by number, the notifications of a child
/// control by its id, or a menu command by its id.
enum class KeyKind : std::uint8_t { Message, Control, Command };

struct ResponseKey {
    KeyKind Kind = KeyKind::Message;
    plat::UINT Value = 0;
    friend constexpr bool operator==(ResponseKey, ResponseKey) = default;
};

constexpr ResponseKey MessageKey(plat::UINT message) { return {KeyKind::Message, message}; }
/// WM_COMMAND from a child control (low word of lParam is its window), any notification code.
constexpr ResponseKey ControlKey(int id) { return {KeyKind::Control, static_cast<plat::UINT>(id)}; }
/// WM_COMMAND from a menu or sent with lParam 0.
constexpr ResponseKey CommandKey(int id) { return {KeyKind::Command, static_cast<plat::UINT>(id)}; }

using ResponseFunction = void (*)(WindowObject& receiver, Message& message);

struct Response {
    ResponseKey Key;
    ResponseFunction Function = nullptr;
};

/// One class's responses and the table of the class it derives from (null at the root).
struct ResponseTable {
    const ResponseTable* Base = nullptr;
    std::vector<Response> Responses;

    /// The response for key in this table alone, or null.
    const Response* Find(ResponseKey key) const;
    /// The response for key here or in a base table, or null.
    const Response* Lookup(ResponseKey key) const;
};

namespace detail {
template <class>
struct ResponseOwner;
template <class Owner>
struct ResponseOwner<void (Owner::*)(Message&)> {
    using Type = Owner;
};
template <auto Member>
void CallResponse(WindowObject& receiver, Message& message) {
    using Owner = typename ResponseOwner<decltype(Member)>::Type;
    // Safe downcast: a class's table is reached only from objects of that class or below.
    (static_cast<Owner&>(receiver).*Member)(message);
}
}  // namespace detail

/// The table entry for a member function `void F(fw::Message&)` of a window object class.
/// Virtual members dispatch virtually.
template <auto Member>
inline constexpr ResponseFunction Respond = &detail::CallResponse<Member>;

}  // namespace fw
