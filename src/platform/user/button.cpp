// The "Button" class: push buttons, check boxes, radio buttons, group boxes and
// owner-drawn buttons that ask their parent to paint them.
#include "platform/gdi.h"
#include "platform/qt_gdi.h"
#include "platform/user.h"
#include "platform/user/controls.h"
#include "platform/user/hosts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace plat::detail {
namespace {

DWORD TypeOf(DWORD style) { return style & BS_TYPEMASK; }

bool IsAuto(DWORD style) {
    const DWORD type = TypeOf(style);
    return type == BS_AUTOCHECKBOX || type == BS_AUTO3STATE || type == BS_AUTORADIOBUTTON;
}

/// The auto radio buttons of the group the button stands in: from the nearest WS_GROUP
/// control at or before it up to the next WS_GROUP control.
std::vector<HWND> RadioGroupOf(HWND button) {
    const WindowRecord* window = FindWindow(button);
    const WindowRecord* parent = window != nullptr ? FindWindow(window->Parent) : nullptr;
    if (parent == nullptr) {
        return {};
    }
    const auto& siblings = parent->Children;
    auto at = std::find(siblings.begin(), siblings.end(), button);
    if (at == siblings.end()) {
        return {};
    }
    auto first = at;
    while (first != siblings.begin()) {
        const WindowRecord* sibling = FindWindow(*first);
        if (sibling != nullptr && (sibling->Style & WS_GROUP) != 0) {
            break;
        }
        --first;
    }
    std::vector<HWND> group;
    for (auto it = first; it != siblings.end(); ++it) {
        const WindowRecord* sibling = FindWindow(*it);
        if (sibling == nullptr) {
            continue;
        }
        if (it != first && (sibling->Style & WS_GROUP) != 0) {
            break;
        }
        if (sibling->Class == window->Class && TypeOf(sibling->Style) == BS_AUTORADIOBUTTON) {
            group.push_back(*it);
        }
    }
    return group;
}

class PushButtonWidget : public Hosted<QPushButton> {
public:
    PushButtonWidget(HWND hwnd, QWidget* parent) : Hosted<QPushButton>(parent) {
        setAutoDefault(false);
        connect(this, &QPushButton::clicked, this, [hwnd] { NotifyParent(hwnd, BN_CLICKED); });
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPushButton::paintEvent(event);
        if (hasFocus()) {
            DrawFocusMark();
        }
    }

private:
    /// The dotted rectangle inside the frame that shows where the keyboard focus is. Qt's
    /// styles show focus only after keyboard navigation; the program's users expect it
    /// whenever the button has the focus, however it got it.
    void DrawFocusMark() {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, false);
        QPen pen(palette().color(QPalette::ButtonText));
        pen.setWidth(0);
        pen.setDashPattern({1, 1});
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(FocusMarkRect(size()));
    }
};

class CheckBoxWidget : public Hosted<QCheckBox> {
public:
    CheckBoxWidget(HWND hwnd, QWidget* parent) : Hosted<QCheckBox>(parent), hwnd_(hwnd) {
        connect(this, &QCheckBox::clicked, this, [hwnd] { NotifyParent(hwnd, BN_CLICKED); });
    }

protected:
    void nextCheckState() override {
        // Plain check boxes leave the state to the program.
        if (const WindowRecord* window = FindWindow(hwnd_); window != nullptr && IsAuto(window->Style)) {
            QCheckBox::nextCheckState();
        }
    }

private:
    HWND hwnd_;
};

class RadioButtonWidget : public Hosted<QRadioButton> {
public:
    RadioButtonWidget(HWND hwnd, QWidget* parent) : Hosted<QRadioButton>(parent), hwnd_(hwnd) {
        setAutoExclusive(false);  // the group is the dialog's, by WS_GROUP, not Qt's
        connect(this, &QRadioButton::clicked, this, [hwnd] { NotifyParent(hwnd, BN_CLICKED); });
    }

protected:
    void nextCheckState() override {
        const WindowRecord* window = FindWindow(hwnd_);
        if (window == nullptr || !IsAuto(window->Style)) {
            return;
        }
        for (const HWND other : RadioGroupOf(hwnd_)) {
            if (const WindowRecord* record = FindWindow(other); record != nullptr && record->Client != nullptr) {
                if (auto* radio = qobject_cast<QAbstractButton*>(record->Client); radio != nullptr) {
                    radio->setChecked(other == hwnd_);
                }
            }
        }
    }

private:
    HWND hwnd_;
};

class GroupBoxWidget : public Hosted<QGroupBox> {
public:
    explicit GroupBoxWidget(QWidget* parent) : Hosted<QGroupBox>(parent) {
        // A frame drawn behind the controls it surrounds; it must not take their clicks.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
};

class OwnerDrawWidget : public Hosted<QAbstractButton> {
public:
    OwnerDrawWidget(HWND hwnd, QWidget* parent) : Hosted<QAbstractButton>(parent), hwnd_(hwnd) {
        setAttribute(Qt::WA_OpaquePaintEvent);  // the kept picture covers every pixel
        connect(this, &QAbstractButton::clicked, this, [hwnd] { NotifyParent(hwnd, BN_CLICKED); });
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        const UINT action = action_;
        action_ = ODA_DRAWENTIRE;
        const WindowRecord* window = FindWindow(hwnd_);
        if (window == nullptr) {
            return;
        }
        // The owner draws into a picture the button keeps: a request it answers by drawing
        // nothing (a focus change) then leaves the old picture on the screen, whatever the
        // display did with the widget's pixels in the meantime.
        const bool fresh = picture_.size() != size();
        if (fresh) {
            picture_ = QImage(size(), QImage::Format_RGB32);
            picture_.fill(palette().color(QPalette::Button));
        }
        QPainter painter(&picture_);
        const HDC dc = CreatePainterContext(&painter, ScreenLogPixels);
        if (dc) {
            // A new picture is drawn whole first; the pending request still follows.
            if (fresh && action != ODA_DRAWENTIRE) {
                SendDrawItem(*window, dc, ODA_DRAWENTIRE);
            }
            SendDrawItem(*window, dc, action);
            DeleteDC(dc);
        }
        painter.end();
        QPainter(this).drawImage(0, 0, picture_);
    }

    void mousePressEvent(QMouseEvent* event) override {
        DrawAfter(ODA_SELECT, [&] { QAbstractButton::mousePressEvent(event); });
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        DrawAfter(ODA_SELECT, [&] { QAbstractButton::mouseReleaseEvent(event); });
    }
    void focusInEvent(QFocusEvent* event) override {
        DrawAfter(ODA_FOCUS, [&] { QAbstractButton::focusInEvent(event); });
    }
    void focusOutEvent(QFocusEvent* event) override {
        DrawAfter(ODA_FOCUS, [&] { QAbstractButton::focusOutEvent(event); });
    }

private:
    void SendDrawItem(const WindowRecord& window, HDC dc, UINT action) {
        DRAWITEMSTRUCT item;
        item.CtlType = ODT_BUTTON;
        item.CtlID = window.Id;
        item.itemAction = action;
        item.itemState =
            (isDown() ? ODS_SELECTED : 0U) | (hasFocus() ? ODS_FOCUS : 0U) | (isEnabled() ? 0U : ODS_DISABLED);
        item.hwndItem = hwnd_;
        item.hDC = dc;
        item.rcItem = RECT{0, 0, width(), height()};
        SendMessage(window.Parent, WM_DRAWITEM, window.Id, reinterpret_cast<LPARAM>(&item));
    }

    /// Runs Qt's handling with the next paint marked as this action; repaints at once
    /// when Qt did not, so the parent hears of every change while it happens.
    template <class Step>
    void DrawAfter(UINT action, Step step) {
        const bool wasDown = isDown();
        action_ = action;
        step();
        // Focus events arrive after the focus has moved, so they always count as a change.
        const bool changed = action == ODA_FOCUS || wasDown != isDown();
        if (action_ == action) {
            if (changed && isVisible()) {
                repaint();
            }
            action_ = ODA_DRAWENTIRE;
        }
    }

    HWND hwnd_;
    UINT action_ = ODA_DRAWENTIRE;
    QImage picture_;
};

}  // namespace

QRect FocusMarkRect(const QSize& button) {
    constexpr int Inset = 4;
    return {Inset, Inset, std::max(0, button.width() - 2 * Inset - 1), std::max(0, button.height() - 2 * Inset - 1)};
}

namespace {

QWidget* MakeButton(WindowRecord& window, QWidget* parent) {
    const HWND hwnd = window.Handle;
    QWidget* widget = nullptr;
    QAbstractButton* button = nullptr;
    // Widgets belong to their parent widget through Qt's parent chain.
    switch (TypeOf(window.Style)) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: {
        auto* check = new CheckBoxWidget(hwnd, parent);
        check->setTristate(TypeOf(window.Style) == BS_3STATE || TypeOf(window.Style) == BS_AUTO3STATE);
        button = check;
        break;
    }
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: button = new RadioButtonWidget(hwnd, parent); break;
    case BS_GROUPBOX: {
        auto* group = new GroupBoxWidget(parent);
        group->setTitle(DisplayText(window, window.Text));
        group->lower();
        widget = group;
        break;
    }
    case BS_OWNERDRAW: button = new OwnerDrawWidget(hwnd, parent); break;
    default: {
        auto* push = new PushButtonWidget(hwnd, parent);
        push->setDefault(TypeOf(window.Style) == BS_DEFPUSHBUTTON);
        button = push;
        break;
    }
    }
    if (button != nullptr) {
        button->setText(DisplayText(window, window.Text));
        ApplyFocusPolicy(button, window.Style);
        widget = button;
    }
    ApplyControlFont(widget, window.Font);
    return widget;
}

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr) {
        return 0;
    }
    auto* button = qobject_cast<QAbstractButton*>(window->Client.data());
    switch (message) {
    case BM_GETCHECK: {
        const auto* check = qobject_cast<QCheckBox*>(button);
        if (check != nullptr && check->isTristate()) {
            return static_cast<LRESULT>(check->checkState() == Qt::PartiallyChecked ? 2 : check->isChecked() ? 1 : 0);
        }
        return button != nullptr && button->isCheckable() && button->isChecked() ? 1 : 0;
    }
    case BM_SETCHECK:
        if (auto* check = qobject_cast<QCheckBox*>(button); check != nullptr && check->isTristate() && wParam == 2) {
            check->setCheckState(Qt::PartiallyChecked);
        } else if (button != nullptr && button->isCheckable()) {
            button->setChecked(wParam != 0);
        }
        return 0;
    case BM_GETSTATE:
        if (button == nullptr) {
            return 0;
        }
        return (button->isCheckable() && button->isChecked() ? 1 : 0) | (button->isDown() ? 4 : 0) |
               (button->hasFocus() ? 8 : 0);
    case BM_SETSTATE:
        if (button != nullptr) {
            button->setDown(wParam != 0);
        }
        return 0;
    case BM_SETSTYLE: {
        const DWORD type = static_cast<DWORD>(wParam) & BS_TYPEMASK;
        const DWORD current = TypeOf(window->Style);
        if ((current == BS_PUSHBUTTON || current == BS_DEFPUSHBUTTON) &&
            (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON)) {
            window->Style = (window->Style & ~BS_TYPEMASK) | type;
            if (auto* push = qobject_cast<QPushButton*>(button); push != nullptr) {
                push->setDefault(type == BS_DEFPUSHBUTTON);
            }
        }
        return 0;
    }
    case WM_SETTEXT: {
        DefWindowProc(hwnd, message, wParam, lParam);
        const QString text = DisplayText(*window, window->Text);
        if (button != nullptr) {
            button->setText(text);
        } else if (auto* group = qobject_cast<QGroupBox*>(window->Client.data()); group != nullptr) {
            group->setTitle(text);
        }
        return TRUE;
    }
    case WM_SETFONT:
        window->Font = HFONT(static_cast<std::uint16_t>(wParam));
        if (window->Client != nullptr) {
            ApplyControlFont(window->Client, window->Font);
        }
        return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

WindowClass ButtonClass() {
    WindowClass windowClass;
    windowClass.Name = "Button";
    windowClass.Proc = &ButtonProc;
    windowClass.MakeControl = &MakeButton;
    return windowClass;
}

}  // namespace plat::detail
