#pragma once

#include "widgets/Themed.h"

#include <QPoint>
#include <QWidget>

#include <optional>

class QLayout;

namespace veskar {

class IconButton;

/// The application's own title bar: icon and name, a drag area that moves the window (a double
/// click maximises or restores it), and the pin, minimise, maximise/restore and close buttons.
/// It acts on the window it sits in; closing is the application's decision, so it only asks.
class WindowHeader : public Themed<QWidget> {
    Q_OBJECT

public:
    static constexpr int kHeight = 40;

    explicit WindowHeader(QWidget* parent = nullptr);

    /// Whether the title bar believes the window maximised; read from the window once when
    /// the bar is first shown, then changed only by its own actions.
    bool maximized() const { return m_maximized; }
    /// Whether the window stays on top of others (not stored).
    bool pinned() const { return m_pinned; }

    void togglePinned();
    void minimize();
    void toggleMaximized();

signals:
    /// The close button was pressed; the window is then asked to close, as by the system.
    void closeRequested();

protected:
    void changeEvent(QEvent* event) override;
    void retranslate() override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void showFlags();
    void placeMargins(QLayout* row) const;

    IconButton* m_pin;
    IconButton* m_minimize;
    IconButton* m_maximize;
    IconButton* m_close;
    bool m_maximized = false;
    bool m_pinned = false;
    bool m_flagsRead = false;
    std::optional<QPoint> m_pressAt;
};

}  // namespace veskar
