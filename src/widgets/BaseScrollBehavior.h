#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>

class QAbstractScrollArea;
class QCoreApplication;
class QMouseEvent;

namespace veskar {

/// The application's scroll behaviour: besides the wheel and the scroll bars, a press with the
/// mouse on a list's empty space (where nothing inside the list takes the press) and a drag
/// past the platform's drag distance moves the list with the pointer. What takes the press
/// itself keeps it: rows, buttons, text fields, the edit grid's cards, and whatever encloses
/// the list and handles presses on it (a sheet dragged by its body). A press that became a drag
/// never clicks.
class BaseScrollBehavior : public QObject {
    Q_OBJECT
public:
    /// Gives every scrolling view of the application this behaviour; the behaviour is a child
    /// of the application.
    static BaseScrollBehavior* install(QCoreApplication* app);

    bool dragging() const { return m_dragging; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit BaseScrollBehavior(QObject* parent);
    bool press(QObject* watched, QMouseEvent* event);
    bool move(QMouseEvent* event);
    void reset();

    // The views the press reached unclaimed, innermost first; a drag scrolls the first that
    // can move along the drag.
    QList<QPointer<QAbstractScrollArea>> m_areas;
    QPointer<QAbstractScrollArea> m_scrolled;
    QPoint m_pressAt;
    QPoint m_lastAt;
    bool m_forwarding = false;
    bool m_dragging = false;
};

}  // namespace veskar
