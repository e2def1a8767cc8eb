/*
 * Turns window handles into Qt widgets and acts on them with simulated mouse, key and wheel input,
 * or reads back their text, colours and pixels. Input helpers finish by processing events, so the
 * program has reacted to queued work before the test looks at the outcome. Keys go to an open
 * popup first, then to the focus widget, so what a helper did before decides where the next key
 * lands. Screen pictures are cut out of a grab of the whole top-level window, while Painted has
 * the widget draw itself again.
 */
#include "support/gui_driver.h"

#include "platform/qt_user.h"
#include "platform/user.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

namespace gui {
namespace {

QWidget* WidgetOf(plat::HWND window) { return plat::detail::WidgetOf(window); }

// There is no default case: a Key added to the enum without a line here ends up as
// Qt::Key_unknown.
Qt::Key QtKey(Key key) {
    switch (key) {
    case Key::Tab: return Qt::Key_Tab;
    case Key::BackTab: return Qt::Key_Backtab;
    case Key::Return: return Qt::Key_Return;
    case Key::Escape: return Qt::Key_Escape;
    case Key::Space: return Qt::Key_Space;
    case Key::Up: return Qt::Key_Up;
    case Key::Down: return Qt::Key_Down;
    case Key::Left: return Qt::Key_Left;
    case Key::Right: return Qt::Key_Right;
    case Key::Home: return Qt::Key_Home;
    case Key::End: return Qt::Key_End;
    case Key::PageUp: return Qt::Key_PageUp;
    case Key::PageDown: return Qt::Key_PageDown;
    case Key::Delete: return Qt::Key_Delete;
    case Key::Backspace: return Qt::Key_Backspace;
    case Key::F4: return Qt::Key_F4;
    case Key::A: return Qt::Key_A;
    case Key::C: return Qt::Key_C;
    case Key::F: return Qt::Key_F;
    case Key::T: return Qt::Key_T;
    }
    return Qt::Key_unknown;
}

Qt::KeyboardModifiers QtModifiers(Modifier modifier) {
    switch (modifier) {
    case Modifier::None: return Qt::NoModifier;
    case Modifier::Alt: return Qt::AltModifier;
    case Modifier::Shift: return Qt::ShiftModifier;
    case Modifier::Control: return Qt::ControlModifier;
    }
    return Qt::NoModifier;
}

// The popup comes first because an open menu takes the keys while focusWidget() can still name the
// widget beneath it. The result is null when there is neither popup nor focus and the fallback has
// no widget.
QWidget* FocusOr(plat::HWND fallback) {
    if (QWidget* popup = QApplication::activePopupWidget(); popup != nullptr) {
        return popup;
    }
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr ? focus : WidgetOf(fallback);
}

// True means that an entry was found and triggered, not that anything came of it. Handlers
// connected directly run inside trigger(), so one that runs its own event loop keeps the caller
// waiting here.
bool Trigger(QAction* action) {
    if (action == nullptr) {
        return false;
    }
    action->trigger();
    ProcessEvents();
    return true;
}

}  // namespace

void ProcessEvents() { QApplication::processEvents(); }

void Click(plat::HWND window) {
    QWidget* widget = WidgetOf(window);
    // A failed ASSERT leaves only this function; the calling test runs on unless it checks for a
    // fatal failure. It also needs a void return type, which is why helpers that return a value
    // use ADD_FAILURE instead.
    ASSERT_NE(widget, nullptr) << "no widget for the window clicked";
    QTest::mouseClick(widget, Qt::LeftButton);
    ProcessEvents();
}

void Click(plat::HWND window, int x, int y) {
    QWidget* widget = WidgetOf(window);
    ASSERT_NE(widget, nullptr) << "no widget for the window clicked";
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(x, y));
    ProcessEvents();
}

void DoubleClick(plat::HWND window, int x, int y) {
    QWidget* widget = WidgetOf(window);
    ASSERT_NE(widget, nullptr) << "no widget for the window clicked";
    QTest::mouseDClick(widget, Qt::LeftButton, {}, QPoint(x, y));
    ProcessEvents();
}

void ClickItem(plat::HWND dialog, int id) {
    const plat::HWND item = plat::GetDlgItem(dialog, id);
    ASSERT_TRUE(item) << "no item " << id;
    Click(item);
}

namespace {

/// The push button of that title inside the window, also in boxes Qt makes itself.
QPushButton* FindButton(plat::HWND window, std::string_view title) {
    QWidget* box = WidgetOf(window);
    if (box == nullptr) {
        return nullptr;
    }
    const QString wanted = QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
    for (QPushButton* button : box->findChildren<QPushButton*>()) {
        if (button->text() == wanted) {
            return button;
        }
    }
    return nullptr;
}

}  // namespace

void ClickButton(plat::HWND window, std::string_view title) {
    // FindButton returns null both for a missing widget and for a missing title, so the widget is
    // checked first to tell the two failures apart.
    ASSERT_NE(WidgetOf(window), nullptr);
    QPushButton* button = FindButton(window, title);
    ASSERT_NE(button, nullptr) << "no button " << std::string(title);
    QTest::mouseClick(button, Qt::LeftButton);
    ProcessEvents();
}

// An edit of neither kind, or a handle without a widget, gives an empty string, just as an empty
// edit does; a test that expects no text cannot tell them apart.
std::string ShownEditText(plat::HWND edit) {
    QWidget* widget = WidgetOf(edit);
    if (const auto* lines = qobject_cast<QPlainTextEdit*>(widget); lines != nullptr) {
        return lines->toPlainText().toStdString();
    }
    const auto* line = qobject_cast<QLineEdit*>(widget);
    return line != nullptr ? line->text().toStdString() : std::string();
}

plat::HWND ButtonTitled(plat::HWND window, std::string_view title) {
    QPushButton* button = FindButton(window, title);
    return button != nullptr ? plat::detail::WindowOf(button) : plat::HWND();
}

// Takes the colour from the widget's palette, not from drawn pixels, so nothing has to be on the
// screen. On failure the test is marked failed and a default colour is returned.
plat::COLORREF ButtonTextColour(plat::HWND window) {
    QWidget* widget = WidgetOf(window);
    if (widget == nullptr) {
        ADD_FAILURE() << "no widget for the window";
        return plat::COLORREF();
    }
    const QColor ink = widget->palette().color(QPalette::ButtonText);
    return plat::RGB(static_cast<plat::BYTE>(ink.red()), static_cast<plat::BYTE>(ink.green()),
                     static_cast<plat::BYTE>(ink.blue()));
}

void MoveMouseOver(plat::HWND window) {
    QWidget* widget = WidgetOf(window);
    ASSERT_NE(widget, nullptr);
    QTest::mouseMove(widget);
    ProcessEvents();
}

void ClickListRow(plat::HWND list, int row, bool twice) {
    auto* widget = qobject_cast<QListWidget*>(WidgetOf(list));
    ASSERT_NE(widget, nullptr) << "no list box";
    ASSERT_NE(widget->item(row), nullptr) << "no row " << row;
    // visualItemRect() measures in the viewport's coordinates, so the click below must go to the
    // viewport and not to the list widget. The row is not scrolled into view here; it has to be
    // visible already.
    const QPoint at = widget->visualItemRect(widget->item(row)).center();
    if (twice) {
        QTest::mouseDClick(widget->viewport(), Qt::LeftButton, {}, at);
    } else {
        QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, at);
    }
    ProcessEvents();
}

void PressKey(plat::HWND window, Key key, Modifier modifier) {
    QWidget* target = FocusOr(window);
    ASSERT_NE(target, nullptr) << "nothing has the focus";
    QTest::keyClick(target, QtKey(key), QtModifiers(modifier));
    ProcessEvents();
}

// Qt counts a wheel's turn in eighths of a degree, 120 to a usual notch: 2 notches send 240 and -1
// sends -120. The event is aimed at the innermost child under the middle, or at the widget itself
// if there is none, and the point is converted to that target's coordinates.
void TurnWheel(plat::HWND window, int notches, Modifier modifier) {
    QWidget* widget = WidgetOf(window);
    ASSERT_NE(widget, nullptr) << "no widget for the window under the wheel";
    const QPoint middle = widget->rect().center();
    QWidget* under = widget->childAt(middle);
    QWidget* target = under != nullptr ? under : widget;
    const QPointF at = target->mapFrom(widget, middle);
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, notches * 120), Qt::NoButton,
                      QtModifiers(modifier), Qt::NoScrollPhase, false);
    // sendEvent() delivers before it returns and does not take ownership, so the event can live on
    // the stack.
    QApplication::sendEvent(target, &wheel);
    ProcessEvents();
}

// With a window given the keys go straight to its widget, wherever the focus is; without one they
// follow the same order as PressKey.
void Type(std::string_view text, plat::HWND window) {
    QWidget* target = window ? WidgetOf(window) : FocusOr(plat::HWND());
    ASSERT_NE(target, nullptr) << "nowhere to type";
    QTest::keyClicks(target, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    ProcessEvents();
}

// The click has to come first, since the two key presses go to whatever has the focus. Backspace
// clears the selection separately, so that an empty text also leaves the edit empty.
void ReplaceText(plat::HWND dialog, int id, std::string_view text) {
    ClickItem(dialog, id);
    PressKey(dialog, Key::A, Modifier::Control);
    PressKey(dialog, Key::Backspace);
    Type(text, plat::GetDlgItem(dialog, id));
}

plat::HWND FocusedWindow() {
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr ? plat::detail::WindowOf(focus) : plat::HWND();
}

plat::HWND ShownWindowTitled(std::string_view caption) {
    const QString wanted = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
    // Hidden windows with the same caption are passed over. Among several shown ones the first
    // that Qt lists is returned.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowTitle() == wanted) {
            return plat::detail::WindowOf(widget);
        }
    }
    return plat::HWND();
}

void CloseFromFrame(plat::HWND window) {
    QWidget* widget = WidgetOf(window);
    ASSERT_NE(widget, nullptr);
    // close() only asks: the window may refuse in its close event, and the result is not reported,
    // so a test has to check for itself whether the window went away.
    widget->window()->close();
    ProcessEvents();
}

void Activate(plat::HWND window) {
    QWidget* widget = WidgetOf(window);
    ASSERT_NE(widget, nullptr);
    widget->window()->activateWindow();
    ProcessEvents();
}

bool MenuIsOpen() { return QApplication::activePopupWidget() != nullptr; }

// Triggers the entry without opening a menu. All actions below the top-level window are searched,
// at any depth, and the text must match exactly with its "&"; if several match, the last one is
// chosen.
bool ChooseMenu(plat::HWND window, std::string_view text) {
    QWidget* top = WidgetOf(window);
    if (top == nullptr) {
        return false;
    }
    const QString wanted = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QAction* chosen = nullptr;
    for (QAction* action : top->window()->findChildren<QAction*>()) {
        if (action->text() == wanted) {
            chosen = action;
        }
    }
    return Trigger(chosen);
}

bool ChooseSystemMenu(plat::HWND window, std::string_view text) {
    QWidget* top = WidgetOf(window);
    auto* button = top != nullptr ? top->findChild<QWidget*>(QStringLiteral("SystemMenuButton")) : nullptr;
    if (button == nullptr) {
        return false;
    }
    // The menu has to be opened before the search, because only entries of a visible menu are
    // accepted below.
    QTest::mouseClick(button, Qt::LeftButton);
    ProcessEvents();
    const QString wanted = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QAction* chosen = nullptr;
    for (QMenu* menu : top->findChildren<QMenu*>(QStringLiteral("SystemMenu"))) {
        for (QAction* action : menu->actions()) {
            if (menu->isVisible() && action->text() == wanted) {
                chosen = action;
            }
        }
    }
    return Trigger(chosen);
}

// Installed on the application object, this filter sees an event before the object it is meant for
// does, which is how the observer gets called ahead of the paint.
class ScopedPaintObserver::Filter : public QObject {
public:
    explicit Filter(PaintObserver observer) : observer_(std::move(observer)) {}

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        // The application's filter sees events for objects of every kind; isWidgetType() is what
        // makes the static_cast below valid.
        if (event->type() == QEvent::Paint && object->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(object);
            if (const plat::HWND window = plat::detail::WindowOf(widget); window) {
                observer_(window, widget->isWindow());
            }
        }
        // False lets the event go on to its widget; true would swallow the paint.
        return false;
    }

private:
    PaintObserver observer_;
};

// The application object must exist both here and in the destructor, which takes the filter off
// again before filter_ is destroyed.
ScopedPaintObserver::ScopedPaintObserver(PaintObserver observer)
    : filter_(std::make_unique<Filter>(std::move(observer))) {
    QApplication::instance()->installEventFilter(filter_.get());
}

ScopedPaintObserver::~ScopedPaintObserver() { QApplication::instance()->removeEventFilter(filter_.get()); }

int XOfCharacter(plat::HWND edit, int line, char wanted) {
    auto* pane = qobject_cast<QPlainTextEdit*>(WidgetOf(edit));
    if (pane == nullptr) {
        ADD_FAILURE() << "not a multi-line edit";
        return -1;
    }
    const QTextBlock block = pane->document()->findBlockByNumber(line);
    // The column counts UTF-16 units within the line, and wanted is read as a Latin-1 character.
    // An invalid line and a missing character both end as -1 and share the failure below.
    const auto column = block.isValid() ? block.text().indexOf(QLatin1Char(wanted)) : -1;
    if (column < 0) {
        ADD_FAILURE() << "no '" << wanted << "' in line " << line;
        return -1;
    }
    QTextCursor cursor(block);
    // Cursor positions count from the start of the document: column 2 of a line that starts at
    // position 10 is position 12.
    cursor.setPosition(block.position() + static_cast<int>(column));
    return pane->cursorRect(cursor).x();
}

namespace {

Screenshot FromImage(const QImage& image) {
    Screenshot shot;
    shot.Width = image.width();
    shot.Height = image.height();
    // Both factors are widened before they are multiplied, so the product is not computed in int.
    shot.Pixels.reserve(static_cast<std::size_t>(shot.Width) * static_cast<std::size_t>(shot.Height));
    // The rows must be the outer loop, as Screenshot::At finds a pixel at y * Width + x: in a
    // picture 3 wide, (1, 2) is entry 7.
    for (int y = 0; y < shot.Height; ++y) {
        for (int x = 0; x < shot.Width; ++x) {
            const QColor colour = image.pixelColor(x, y);
            shot.Pixels.push_back(plat::RGB(static_cast<plat::BYTE>(colour.red()),
                                            static_cast<plat::BYTE>(colour.green()),
                                            static_cast<plat::BYTE>(colour.blue())));
        }
    }
    return shot;
}

Screenshot Grab(QWidget* widget) {
    if (widget == nullptr) {
        return {};
    }
    QWidget* top = widget->window();
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(top->winId()).toImage();
    // Widget coordinates are used directly as image pixels, which presumes a screen scale of 1.
    return FromImage(screen.copy(QRect(widget->mapTo(top, QPoint(0, 0)), widget->size())));
}

}  // namespace

Screenshot OnScreen(plat::HWND window) { return Grab(WidgetOf(window)); }

Screenshot ClientOnScreen(plat::HWND window) {
    // A top-level window's widget is its frame; the client is the child that hosts the same
    // window.
    QWidget* frame = WidgetOf(window);
    if (frame == nullptr) {
        return {};
    }
    for (QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // The class name keeps a menu bar that belongs to the same window from being taken for the
        // client. When no child qualifies, the whole widget is grabbed instead.
        if (plat::detail::WindowOf(child) == window && child->metaObject()->className() != QStringLiteral("QMenuBar")) {
            return Grab(child);
        }
    }
    return Grab(frame);
}

Screenshot Painted(plat::HWND window) {
    QWidget* widget = WidgetOf(window);
    // grab() sends real paint events, so an active ScopedPaintObserver is called for them as well.
    return widget != nullptr ? FromImage(widget->grab().toImage()) : Screenshot();
}

plat::POINT OffsetWithin(plat::HWND window, plat::HWND ancestor) {
    QWidget* widget = WidgetOf(window);
    QWidget* outer = WidgetOf(ancestor);
    // mapTo() needs a true ancestor; isAncestorOf() also rejects a widget that lies in a different
    // top-level window.
    if (widget == nullptr || outer == nullptr || !outer->isAncestorOf(widget)) {
        ADD_FAILURE() << "no such window inside the other";
        return {};
    }
    const QPoint offset = widget->mapTo(outer, QPoint(0, 0));
    return plat::POINT{offset.x(), offset.y()};
}

bool SaveScreenshot(plat::HWND window, const std::string& name) {
    QWidget* widget = WidgetOf(window);
    if (widget == nullptr) {
        return false;
    }
    QWidget* top = widget->window();
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(top->winId()).toImage();
    // Without ORB_TEST_ROOT the picture goes to the current directory. QImage picks the format
    // from the suffix of name, so "main.png" works, while a name without a known suffix is not
    // saved and gives false.
    const char* root = std::getenv("ORB_TEST_ROOT");
    const std::string path = std::string(root != nullptr ? root : ".") + "/" + name;
    return screen.copy(QRect(widget->mapTo(top, QPoint(0, 0)), widget->size())).save(QString::fromStdString(path));
}

}  // namespace gui
