#include "widgets/MessageStack.h"

#include "widgets/MessageItem.h"
#include "widgets/ToastTimers.h"

#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace veskar {
namespace {

constexpr int kStackLeft = 8;
constexpr int kStackBottom = 16;
constexpr int kStackGap = 12;
/// Beyond half the width.
constexpr int kStackExtraWidth = 16;

}  // namespace

MessageStack::MessageStack(QWidget* child, ToastTimers& timers, Timing timing, QWidget* parent)
    : Themed<QWidget>(parent), m_child(child), m_layer(new QWidget(this)), m_timers(timers), m_timing(timing)
{
    setObjectName(QStringLiteral("messageStack"));
    m_layer->setObjectName(QStringLiteral("messageLayer"));
    m_layer->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (m_child) {
        m_child->setParent(this);
        m_child->show();
    }
    m_layer->hide();
    m_layer->raise();
}

MessageStack::MessageStack(QWidget* child, QWidget* parent) : MessageStack(child, ToastTimers::qt(), Timing{}, parent)
{ }

MessageStack::~MessageStack() = default;

void MessageStack::message(const QString& text)
{
    QList<CommonMessage> next = m_messages;
    next.append(CommonMessage::make(text));
    setMessages(std::move(next));
}

void MessageStack::handleRemove(const CommonMessage& message)
{
    const qsizetype at = m_messages.indexOf(message);
    if (at < 0)
        return;
    QList<CommonMessage> next = m_messages;
    next.removeAt(at);
    setMessages(std::move(next));
}

void MessageStack::setMessages(QList<CommonMessage> messages)
{
    m_messages = std::move(messages);
    syncItems();
    emit messagesChanged();
}

QList<MessageItem*> MessageStack::items() const
{
    QList<MessageItem*> out;
    for (const CommonMessage& m : m_messages) {
        if (MessageItem* item = m_items.value(m.id))
            out.append(item);
    }
    return out;
}

void MessageStack::setOffset(QPointF offset)
{
    if (offset == m_offset)
        return;
    m_offset = offset;
    syncItems();
}

void MessageStack::setBarless(bool barless)
{
    if (barless == m_barless)
        return;
    m_barless = barless;
    syncItems();
}

QRect MessageStack::layerGeometry() const
{
    const QPointF offset = m_barless ? QPointF() : m_offset;
    const int layerWidth = width() / 2 + kStackExtraWidth;
    const int inset = static_cast<int>(std::round(offset.x()));
    // The column keeps to the start of the line, away from the floating button at its end:
    // bottom left, or bottom right (past a rail there) when the window reads right to left.
    const int x = isRightToLeft() ? width() - inset - layerWidth : inset;
    return QRect(x, static_cast<int>(std::round(offset.y())), layerWidth, height());
}

void MessageStack::syncItems()
{
    // Without an offset nothing is built: messages wait in the list and all appear once it is
    // set, each starting its own time then. A screen with no bar has nothing to wait for.
    const bool shown = m_barless || !m_offset.isNull();
    for (auto it = m_items.begin(); it != m_items.end();) {
        const bool kept = shown && std::any_of(m_messages.begin(), m_messages.end(), [&it](const CommonMessage& m) {
            return m.id == it.key();
        });
        if (kept) {
            ++it;
            continue;
        }
        // The item may be the one asking to go: it is deleted once its signal has returned.
        it.value()->hide();
        it.value()->deleteLater();
        it = m_items.erase(it);
    }
    if (shown) {
        for (const CommonMessage& m : m_messages) {
            if (m_items.contains(m.id))
                continue;
            auto* item = new MessageItem(m, m_timers, m_timing.slide, m_layer);
            connect(item, &MessageItem::moved, this, &MessageStack::layoutItems);
            connect(item, &MessageItem::removeRequested, this, &MessageStack::handleRemove);
            m_items.insert(m.id, item);
            item->show();
        }
    }
    m_layer->setVisible(shown);
    m_layer->raise();
    layoutItems();
}

void MessageStack::layoutItems()
{
    m_layer->setGeometry(layerGeometry());
    const int room = m_layer->width() - kStackLeft;
    int bottom = m_layer->height() - kStackBottom;
    const QList<MessageItem*> column = items();
    // Anchored at the bottom: the newest lies lowest, older ones above it.
    for (auto it = column.rbegin(); it != column.rend(); ++it) {
        MessageItem* item = *it;
        item->setMaxWidth(room);
        const QSize size = item->sizeHint();
        const int slide = static_cast<int>(std::round(item->slideOffset() * size.width()));
        // Slides in from the start edge: from the left, or from the right right to left.
        const int x = isRightToLeft() ? m_layer->width() - kStackLeft - size.width() - slide : kStackLeft + slide;
        item->setGeometry(x, bottom - size.height(), size.width(), size.height());
        bottom -= size.height() + kStackGap;
    }
}

void MessageStack::changeEvent(QEvent* event)
{
    Themed<QWidget>::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) {
        layoutItems();
    }
}

void MessageStack::resizeEvent(QResizeEvent* event)
{
    Themed<QWidget>::resizeEvent(event);
    if (m_child)
        m_child->setGeometry(rect());
    layoutItems();
}

}  // namespace veskar
