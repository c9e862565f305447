#pragma once

#include "pages/support/ActionGuard.h"
#include "pages/support/TicketRules.h"
#include "panel/Ticket.h"
#include "widgets/BusyIconButton.h"
#include "widgets/LoadedPage.h"
#include "widgets/Themed.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QPushButton;
class QVBoxLayout;

namespace veskar {

class IconButton;
class TicketCard;
struct SupportContext;

/// The user's support tickets: the list as the panel returns it, a new ticket through a form,
/// closing a pending one after a question, and each ticket's thread. Creating and closing share
/// one guard against repeated taps (2 s). What the user typed into a create the panel refused
/// or failed stays in the form for the next try.
class TicketListPage : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit TicketListPage(const SupportContext& context, QWidget* parent = nullptr);
    ~TicketListPage() override;

    /// Opens the ticket list as a page over the window around `context`.
    static QCoro::Task<void> open(QWidget* context, const SupportContext& support);
    /// The list in its own title bar, ready to be pushed (the page of the route "/tickets").
    static QWidget* framed(const SupportContext& support);

    /// The title bar's create action (a spinner while a create runs).
    QWidget* createAction() const { return m_createAction; }
    IconButton* createButton() const { return m_create; }
    QList<TicketCard*> cards() const { return m_cards; }
    QPushButton* retryButton() const { return m_view->retryButton(); }
    QString bodyName() const;
    QString errorText() const { return m_view->errorReason(); }
    bool isCreating() const { return m_creating; }
    bool isClosing() const { return m_closing; }

    QCoro::Task<> fetchTickets();
    QCoro::Task<> createTicket();
    QCoro::Task<> closeTicket(qint64 id);
    QCoro::Task<> openTicket(qint64 id);

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    void refresh();
    void rebuildCards();

    const SupportContext& m_context;
    ActionGuard m_guard;
    QList<Ticket> m_tickets;
    bool m_creating = false;
    bool m_closing = false;
    TicketRules::Draft m_draft;

    LoadedPage* m_view;
    QVBoxLayout* m_listColumn;
    QList<TicketCard*> m_cards;
    QPointer<BusyIconButton> m_createAction;
    IconButton* m_create;
};

}  // namespace veskar
