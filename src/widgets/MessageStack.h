#pragma once

#include "model/CommonMessage.h"
#include "widgets/MessageManager.h"
#include "widgets/Themed.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QWidget>

#include <chrono>

namespace veskar {

class MessageItem;
class ToastTimers;

/// Shows toasts over everything its child (the navigator with every page and dialog) shows: a
/// column at the bottom left (bottom right when the window reads right to left, the floating
/// button being at the other end), the oldest at the top, 12 apart, cut at the top when it is taller
/// than the room. The stack takes no pointer input, and nothing of it is shown while its offset
/// is zero (the home page sets the offset once its navigation bar has its size; messages wait
/// until then), unless no screen with a navigation bar is up.
class MessageStack : public Themed<QWidget>, public MessageManager {
    Q_OBJECT
public:
    struct Timing {
        /// Each slide in and out.
        std::chrono::milliseconds slide{450};
    };

    /// The stack takes the child and lets it fill the stack.
    explicit MessageStack(QWidget* child, ToastTimers& timers, Timing timing, QWidget* parent = nullptr);
    explicit MessageStack(QWidget* child, QWidget* parent = nullptr);
    ~MessageStack() override;

    /// Adds a toast with a new identifier, so equal texts are separate toasts.
    void message(const QString& text) override;
    /// The current messages, oldest first.
    const QList<CommonMessage>& messages() const { return m_messages; }
    /// The items shown, oldest (top) first.
    QList<MessageItem*> items() const;
    QWidget* child() const { return m_child; }
    /// Moves the whole stack (past a navigation rail, above a navigation bar); right to left, the
    /// horizontal offset is measured from the right edge, where the rail then is.
    void setOffset(QPointF offset);
    QPointF offset() const { return m_offset; }
    /// Whether the screen shown has no navigation bar to wait for (the signed-out screens): the
    /// stack then shows at once, in the corner itself.
    void setBarless(bool barless);
    bool isBarless() const { return m_barless; }
    /// The area the column lies in, in the stack's coordinates.
    QRect layerGeometry() const;

signals:
    void messagesChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void handleRemove(const CommonMessage& message);
    void setMessages(QList<CommonMessage> messages);
    void syncItems();
    void layoutItems();

    QWidget* m_child;
    QWidget* m_layer;
    ToastTimers& m_timers;
    Timing m_timing;
    QList<CommonMessage> m_messages;
    QHash<QString, MessageItem*> m_items;
    QPointF m_offset;
    bool m_barless = false;
};

}  // namespace veskar
