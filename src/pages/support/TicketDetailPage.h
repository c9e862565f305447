#pragma once

#include "pages/support/ActionGuard.h"
#include "panel/Ticket.h"
#include "widgets/LoadedPage.h"
#include "widgets/Themed.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace veskar {

class IconButton;
class PlainLabel;
struct SupportContext;

/// One ticket as a thread: its header, every message, and while it is pending a reply bar and
/// a close action. A load makes three attempts 1 s apart before it reports a failure; replying
/// and closing share a guard against repeated taps (2 s). A reply or close the panel refuses
/// is a failure: the reply keeps its text and the page stays.
class TicketDetailPage : public Themed<QWidget> {
    Q_OBJECT
public:
    TicketDetailPage(const SupportContext& context, qint64 id, QWidget* parent = nullptr);
    ~TicketDetailPage() override;

    /// Opens the ticket's thread as a page over the window around `context`; completes when it
    /// has closed (with true after the ticket was closed).
    static QCoro::Task<std::optional<QVariant>> open(QWidget* context, const SupportContext& support, qint64 id);
    /// The thread in its own title bar, ready to be pushed (the page of the route "/ticket_detail").
    static QWidget* framed(const SupportContext& support, qint64 id);

    /// The title bar's close action; its button shows only for a loaded pending ticket.
    QWidget* closeAction() const { return m_closeAction; }
    IconButton* closeButton() const { return m_closeButton; }
    QWidget* refreshAction() const { return m_refreshAction; }
    QPlainTextEdit* replyField() const { return m_reply; }
    QPushButton* sendButton() const { return m_send; }
    QPushButton* retryButton() const { return m_view->retryButton(); }
    QWidget* replyBar() const { return m_replyBar; }
    QList<PlainLabel*> messageLabels() const { return m_messages; }
    PlainLabel* headerTime() const { return m_time; }
    QString bodyName() const;
    QString errorText() const { return m_view->errorReason(); }
    bool isReplying() const { return m_replying; }

    QCoro::Task<> fetchTicketDetail();
    QCoro::Task<> submitReply();
    QCoro::Task<> closeTicket();

protected:
    void retranslate() override;
    void applyTheme() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void rebuildThread();
    QString timeText(qint64 seconds) const;

    const SupportContext& m_context;
    qint64 m_id;
    ActionGuard m_guard;
    std::optional<Ticket> m_ticket;
    bool m_replying = false;

    LoadedPage* m_view;
    QWidget* m_thread;
    QVBoxLayout* m_threadColumn;
    PlainLabel* m_time = nullptr;
    QList<PlainLabel*> m_messages;
    QWidget* m_replyBar;
    QPlainTextEdit* m_reply;
    QPushButton* m_send;
    QPointer<QWidget> m_closeAction;
    IconButton* m_closeButton;
    QPointer<QWidget> m_refreshAction;
};

}  // namespace veskar
