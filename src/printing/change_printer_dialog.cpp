#include "printing/change_printer_dialog.h"

#include "platform/kernel.h"
#include "platform/user.h"
#include "printing/change_printer_dialog_ids.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace ChangePrinterIds;

constexpr int FirstReadSize = 4097;

/// A profile read into a buffer that grows until the text fits whole: a key list ends with
/// two NULs inside the buffer, a value leaves room after its last character.
std::vector<char> ReadWhole(const char* key) {
    std::vector<char> buffer(FirstReadSize);
    for (;;) {
        const int size = static_cast<int>(buffer.size());
        const int count = plat::GetProfileString("devices", key, "", buffer.data(), size);
        if (count < size - 2) {
            return buffer;
        }
        buffer.assign(buffer.size() * 2, '\0');
    }
}

}  // namespace

const fw::ResponseTable ChangePrinterDialog::Responses{
    &fw::Dialog::Responses,
    {
        {fw::ControlKey(ChooseButton), fw::Respond<&ChangePrinterDialog::ChoosePrinter>},
    }};

ChangePrinterDialog::ChangePrinterDialog(fw::WindowObject* parent, const char* resourceName)
    : fw::Dialog(parent, resourceName) {}

void ChangePrinterDialog::SetupWindow() {
    DeviceKeys = ReadWhole(nullptr);
    fw::Dialog::SetupWindow();
    // The list ends with an empty name well inside the buffer, so the walk ends in bounds.
    for (const char* key = DeviceKeys.data(); *key != '\0'; key += std::strlen(key) + 1) {
        // Key and value whole, however long: a port that is a long path stays that path.
        const std::string entry = std::string(key) + "," + ReadWhole(key).data();
        SendItemMessage(PrinterList, plat::LB_ADDSTRING, 0, reinterpret_cast<plat::LPARAM>(entry.c_str()));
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
