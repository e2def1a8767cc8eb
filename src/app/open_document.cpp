// OrbWindow's Open command: the document load under a progress window, its text handed to
// the view pane and its losses told in message boxes.
#include "app/open_document.h"

#include "app/orb_ids.h"
#include "app/orb_window.h"
#include "document/document.h"
#include "document/line_list.h"
#include "document/read_progress_window.h"
#include "framework/allocation.h"
#include "framework/application.h"
#include "framework/control.h"
#include "framework/file_open_dialog.h"
#include "platform/gdi.h"
#include "platform/text.h"
#include "platform/user.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr int TabStopCount = 12;

void LayOutViewPane(OrbWindow& window) {
    plat::RECT client;
    plat::GetClientRect(window.Handle(), &client);
    window.PlaceViewPane(client.right - client.left, client.bottom - client.top);
}

/// What is left when a load cannot go on: no lines, no file, an empty pane.
void LeaveEmptyDocument(OrbWindow& window) {
    if (window.Lines) {
        window.Lines->Clear();
    }
    window.FileName[0] = '\0';
    window.FileSize = 0;
    window.ViewText.reset();
    if (window.ViewPane != nullptr) {
        window.ViewPane->Send(plat::WM_SETTEXT, 0, reinterpret_cast<plat::LPARAM>(""));
    }
    LayOutViewPane(window);
    window.UpdateInfoPanels();
}

void GiveUp(OrbWindow& window) {
    LeaveEmptyDocument(window);
    window.Alert("Not enough memory or system resources to open the file.");
}

}  // namespace

namespace {

/// Steps before the file is chosen: a fresh view pane, the old document gone. False (after
/// telling the user) when the pane or the list cannot be made.
bool PrepareOpen(OrbWindow& window) {
    // The new pane is obtained before the old one goes, so the window never lacks one; one
    // whose window cannot be made stays as an object without a window.
    auto pane = fw::TryMake<fw::Edit>(&window, ID_VIEWPANE, "", 0, 0, 0, 0, 0, fw::EditLines::Multi);
    const bool gotPane = pane != nullptr;
    if (gotPane) {
        if (window.ViewPane != nullptr) {
            window.ViewPane->CloseWindow();
        }
        pane->Attr.Style &= ~plat::ES_NOHIDESEL;
        window.ViewPane = static_cast<fw::Edit*>(window.AdoptChild(std::move(pane)));
    }
    const bool paneMade = gotPane && window.ViewPane->Create();
    if (paneMade) {
        window.ViewPane->Send(plat::WM_SETFONT, plat::GetStockObject(plat::OEM_FIXED_FONT).Value, 1);
    }

    plat::CopyBounded(window.FileName, sizeof window.FileName, "*.*");
    if (!window.Lines || window.Lines->Count() > 0) {
        auto fresh = fw::TryMake<LineList>();
        if (fresh) {
            window.Lines = std::move(fresh);
        } else if (window.Lines) {
            window.Lines->Clear();
        }
    }
    window.FileSize = 0;
    if (!paneMade || !window.Lines) {
        GiveUp(window);
        return false;
    }
    return true;
}

}  // namespace

void OrbWindow::OpenDocument(fw::Message& /*msg*/) {
    // The open document stays until another file is chosen: Cancel leaves it as it was.
    const std::unique_ptr<char[]> chosen = fw::TryMake<char[]>(sizeof FileName);
    auto dialog = chosen ? fw::TryMake<fw::FileOpenDialog>(this, chosen.get(), sizeof FileName) : nullptr;
    if (!dialog) {
        GiveUp(*this);
        return;
    }
    plat::CopyBounded(chosen.get(), sizeof FileName, "*.*");
    if (fw::ExecDialog(std::move(dialog)) != plat::IDOK) {
        return;
    }
    OpenNamedDocument(*this, chosen.get());
}

LoadOutcome OpenNamedDocument(OrbWindow& window, const char* path) {
    if (!PrepareOpen(window)) {
        return LoadOutcome::NotRead;
    }
    const std::string_view name = path != nullptr ? path : "";
    if (name.size() >= sizeof window.FileName) {
        LeaveEmptyDocument(window);
        window.Alert("Cannot open " + std::string(name) + ": " + std::strerror(ENAMETOOLONG));
        return LoadOutcome::NotRead;
    }
    plat::CopyBounded(window.FileName, sizeof window.FileName, name);
    return LoadDocument(window);
}

LoadOutcome LoadDocument(OrbWindow& window) {
    ReadProgress progress(&window);
    Document loaded = LoadDocument(window.FileName, progress);
    std::unique_ptr<char[]> viewText = loaded.Losses.OutOfResources ? nullptr : MakeViewText(loaded);
    if (!viewText) {
        GiveUp(window);
        return LoadOutcome::NotRead;
    }
    window.Doc = std::move(loaded);
    window.ViewText = std::move(viewText);
    window.ShowViewText();
    window.UpdateInfoPanels();
    for (const std::string& message : LossMessages(window.Doc)) {
        window.Alert(message);
    }
    return OutcomeOf(window.Doc.Losses);
}

void OrbWindow::ShowViewText() {
    plat::SetCursor(plat::LoadCursor(plat::HINSTANCE(), plat::IDC_WAIT));
    if (ViewPane != nullptr && ViewText) {
        ViewPane->Send(plat::WM_SETTEXT, 0, reinterpret_cast<plat::LPARAM>(ViewText.get()));
    }
    LayOutViewPane(*this);
    ViewText.reset();
    if (ViewPane == nullptr) {
        plat::SetCursor(plat::LoadCursor(plat::HINSTANCE(), plat::IDC_ARROW));
        return;
    }
    ViewPane->Send(plat::EM_LINESCROLL, 0, plat::MAKELPARAM(0x8300, 0));
    plat::SetCursor(plat::LoadCursor(plat::HINSTANCE(), plat::IDC_ARROW));

    // Dialog units, a quarter of the average character width: stops every TabSize characters.
    int tabStops[TabStopCount];
    for (int i = 0; i < TabStopCount; ++i) {
        tabStops[i] = static_cast<std::int16_t>(4 * i * TabSize);
    }
    ViewPane->Send(plat::EM_SETTABSTOPS, TabStopCount, reinterpret_cast<plat::LPARAM>(tabStops));
}
