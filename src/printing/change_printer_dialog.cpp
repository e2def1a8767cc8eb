#include "printing/change_printer_dialog.h"

#include "platform/kernel.h"
#include "platform/user.h"

#include <cstring>
#include <string>

namespace {

constexpr int PrinterList = 2598;
constexpr int ChooseButton = 2599;
/// A [devices] value read: at most 64 characters and the NUL.
constexpr int DeviceValueSize = 65;

}  // namespace

const fw::ResponseTable ChangePrinterDialog::Responses{
    &fw::Dialog::Responses,
    {
        {fw::ControlKey(ChooseButton), fw::Respond<&ChangePrinterDialog::ChoosePrinter>},
    }};

ChangePrinterDialog::ChangePrinterDialog(fw::WindowObject* parent, const char* resourceName)
    : fw::Dialog(parent, resourceName) {}

void ChangePrinterDialog::SetupWindow() {
    plat::GetProfileString("devices", nullptr, "", DeviceKeys, static_cast<int>(DeviceKeysSize));
    fw::Dialog::SetupWindow();
    // The list is double-NUL terminated; the last byte stays NUL, so the walk ends in bounds.
    DeviceKeys[DeviceKeysSize - 1] = '\0';
    for (const char* key = DeviceKeys; *key != '\0'; key += std::strlen(key) + 1) {
        char value[DeviceValueSize] = {};
        plat::GetProfileString("devices", key, "", value, DeviceValueSize);
        // Built whole, however long the key: no fixed buffer to overrun.
        const std::string entry = std::string(key) + "," + value;
        SendItemMessage(PrinterList, plat::LB_ADDSTRING, 0, reinterpret_cast<plat::LPARAM>(entry.c_str()));
        if (key + std::strlen(key) + 1 >= DeviceKeys + DeviceKeysSize) {
            break;
        }
    }
}

void ChangePrinterDialog::ChoosePrinter(fw::Message& /*message*/) {
    std::string text;
    const plat::LRESULT index = SendItemMessage(PrinterList, plat::LB_GETCURSEL);
    if (index != plat::LB_ERR) {
        const plat::LRESULT length =
            SendItemMessage(PrinterList, plat::LB_GETTEXTLEN, static_cast<plat::WPARAM>(index));
        if (length > 0) {
            text.assign(static_cast<std::size_t>(length) + 1, '\0');
            SendItemMessage(PrinterList, plat::LB_GETTEXT, static_cast<plat::WPARAM>(index),
                            reinterpret_cast<plat::LPARAM>(text.data()));
            text.resize(std::strlen(text.c_str()));
        }
    }
    if (!text.empty()) {
        plat::WriteProfileString("Windows", "device", text.c_str());
    }
    CloseDialog(plat::IDOK);
}
