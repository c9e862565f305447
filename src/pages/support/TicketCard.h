#pragma once

#include "panel/Ticket.h"
#include "widgets/Themed.h"

#include <QWidget>

class QPushButton;

namespace veskar {

class PlainLabel;
class ProgressSpinner;

/// One ticket of the list: a strip tinted by its priority with the time, the subject with its
/// status or, while pending, a close button, and the last message. A tap opens the thread.
class TicketCard : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit TicketCard(const Ticket& ticket, QWidget* parent = nullptr);

    qint64 ticketId() const { return m_ticket.id; }
    /// None for a ticket that is not pending.
    QPushButton* closeButton() const { return m_close; }
    PlainLabel* statusLabel() const { return m_status; }
    PlainLabel* levelLabel() const { return m_level; }
    PlainLabel* previewLabel() const { return m_preview; }
    /// While a close runs, pending cards show a spinner in place of their close button.
    void setClosing(bool closing);

signals:
    void opened(qint64 id);
    void closeAsked(qint64 id);

protected:
    void applyTheme() override;
    void retranslate() override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Ticket m_ticket;
    QWidget* m_strip;
    PlainLabel* m_level;
    PlainLabel* m_time;
    PlainLabel* m_subject;
    PlainLabel* m_status = nullptr;
    QPushButton* m_close = nullptr;
    ProgressSpinner* m_spinner = nullptr;
    PlainLabel* m_preview = nullptr;
};

}  // namespace veskar
