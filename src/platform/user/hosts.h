#pragma once
// The Qt widgets that host windows: WindowWidget turns Qt events into messages for a
// window procedure; FrameWidget is a top-level window's frame with its menu bar, its
// client and, for windows without a caption, the border the platform draws itself.

#include "platform/user/window_table.h"

#include <QWidget>

class QMenuBar;

namespace plat::detail {

inline constexpr int ScreenLogPixels = 96;
inline constexpr int CaptionHeight = 20;
inline constexpr int ThickFrame = 4;
inline constexpr int DialogFrame = 4;
inline constexpr int ThinBorder = 1;

/// The non-client area of a top-level window: the frame on each side and the caption.
/// Captioned windows get theirs from the window manager; the platform draws the others.
struct NonClient {
    int Border = 0;
    int Caption = 0;
    bool DrawnByWindowManager = false;
};
NonClient NonClientOf(DWORD style);
int MenuBarHeight();

class WindowWidget : public Hosted<QWidget> {
public:
    WindowWidget(HWND hwnd, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void SendMouse(UINT message, QMouseEvent* event);
    HWND hwnd_;
};

class FrameWidget : public Hosted<QWidget> {
public:
    FrameWidget(HWND hwnd, NonClient nonClient);

    void SetClient(QWidget* client);
    /// The frame takes the bar (null removes it).
    void SetMenuBar(QMenuBar* bar);
    QMenuBar* MenuBar() const { return menuBar_; }
    const NonClient& Metrics() const { return nonClient_; }

    /// Outer size and position as the program sees them: frame and caption included.
    QRect OuterGeometry() const;
    void SetOuterGeometry(const QRect& outer, bool move, bool resize);
    void LayoutChildren();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int DrawnBorder() const { return nonClient_.DrawnByWindowManager ? 0 : nonClient_.Border; }
    HWND hwnd_;
    NonClient nonClient_;
    QWidget* client_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
};

/// Sends WM_SIZE with the window's client size (or SIZE_MINIMIZED and 0 x 0) unless the
/// window was last told exactly that.
void NotifySize(HWND hwnd);
/// The client rectangle the program sees: 0 x 0 while minimised.
QRect ClientRectOf(const WindowRecord& window);
/// The top-level window a widget belongs to, or none.
FrameWidget* FrameOf(const WindowRecord& window);

/// The virtual key of a Qt key, 0 when the program has no name for it.
WPARAM VirtualKeyOf(int qtKey);

}  // namespace plat::detail
