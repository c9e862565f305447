/*
 * Shows the user's tickets as a column of cards and runs fetching, creating, closing and opening
 * as coroutines on the page. A create or close first asks the user, then sends its request, and
 * once the panel accepts it the whole list is fetched again instead of being edited in place.
 * fetchTickets() stores the answer in m_tickets, rebuildCards() turns it into widgets, and
 * refresh() passes the busy flags on to the widgets that exist. The page can be destroyed while a
 * coroutine is suspended, so these hold a QPointer to it and check it before they touch a member
 * again.
 */
#include "pages/support/TicketListPage.h"

#include "l10n/AppLocalizations.h"
#include "model/FailureText.h"
#include "pages/support/CreateTicketDialog.h"
#include "pages/support/PanelAnswer.h"
#include "pages/support/SupportContext.h"
#include "pages/support/SupportPanel.h"
#include "pages/support/TicketCard.h"
#include "pages/support/TicketDetailPage.h"
#include "platform/Clock.h"
#include "widgets/BusyIconButton.h"
#include "widgets/IconButton.h"
#include "widgets/LoadedPage.h"
#include "widgets/MessageDialog.h"
#include "widgets/Navigator.h"
#include "widgets/PageLayout.h"
#include "widgets/ScreenServices.h"
#include "widgets/Snackbar.h"
#include "widgets/SubPage.h"
#include "widgets/Theme.h"

#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace veskar {

namespace {

// The widest the list of cards grows in a wide window.
constexpr int kMaxTicketListWidth = 720;

}  // namespace

TicketListPage::TicketListPage(const SupportContext& context, QWidget* parent)
    : Themed<QWidget>(parent), m_context(context),
      m_createAction(new BusyIconButton(QStringLiteral("add"), QStringLiteral("ticketCreate"))),
      m_create(m_createAction->button())
{
    setObjectName(QStringLiteral("ticketListPage"));
    auto* list = new QWidget;
    m_listColumn = new QVBoxLayout(list);
    auto* scroll = PageLayout::scrolling(list, kMaxTicketListWidth, QStringLiteral("ticketList"));
    m_view = new LoadedPage(QStringLiteral("ticketList"), scroll);
    // The task is dropped, not awaited: a QCoro task starts at once and runs on by itself.
    m_view->setFetch([this] { fetchTickets(); });
    m_view->setEmptyWhen([this] { return m_tickets.isEmpty(); });
    m_view->addPull(scroll);
    // A pull, F5 or a return from a thread fetches the tickets again: those shown stay until the
    // answer comes.
    m_view->setKeepsContentWhileLoading(true);
    m_view->setEmptyLook(LoadStateView::EmptyLook::titled);
    PageLayout::filling(this, m_view);

    connect(m_create, &IconButton::clicked, this, [this] { createTicket(); });

    // These come last because they use m_view, m_listColumn and m_create, which have to exist by
    // then.
    retranslate();
    applyTheme();
    refresh();
    fetchTickets();
}

TicketListPage::~TicketListPage()
{
    // Once given to a scaffold's title bar the action is the scaffold's; before, the page's.
    if (m_createAction && !m_createAction->parent()) {
        // The QPointer is null if the title bar has already deleted the action, so it is not
        // deleted twice.
        delete m_createAction;
    }
}

QCoro::Task<void> TicketListPage::open(QWidget* context, const SupportContext& support)
{
    auto pushing = SubPage::push(context, framed(support));
    co_await std::move(pushing);
}

QWidget* TicketListPage::framed(const SupportContext& support)
{
    auto* page = new TicketListPage(support);
    return SubPage::framed(page, [] { return appLocalizations().myTickets(); }, {page->createAction()});
}

QString TicketListPage::bodyName() const
{
    return m_view->phaseName(QStringLiteral("empty"), QStringLiteral("list"));
}

QCoro::Task<> TicketListPage::fetchTickets()
{
    QPointer<TicketListPage> self(this);
    auto fetching = m_view->fetched(m_context.panel.fetchTickets());
    std::optional<QList<Ticket>> tickets = co_await std::move(fetching);
    // Without a value m_tickets and its cards stay as they were.
    if (!self || !tickets) {
        co_return;
    }
    // The empty check set in the constructor reads m_tickets, so the new list and its cards are in
    // place before end().
    m_tickets = *tickets;
    rebuildCards();
    m_view->end();
}

QCoro::Task<> TicketListPage::createTicket()
{
    QPointer<TicketListPage> self(this);
    // The guard, shared with closeTicket(), stops a quick second tap; m_creating stops a later one
    // while the request still runs.
    if (!m_guard.tryStart(m_context.services.clock().now()) || m_creating) {
        co_return;
    }
    // The form opens with m_draft: empty at first and after an accepted create, otherwise what was
    // last sent. Cancelling the form leaves it unchanged.
    const TicketRules::Draft start = m_draft;
    auto asking = CreateTicketDialog::ask(this, start);
    const std::optional<TicketRules::Draft> draft = co_await std::move(asking);
    if (!self || !draft) {
        co_return;
    }
    const TicketRules::Draft sent = *draft;
    // Kept until the panel has taken the ticket, so a refused one can be sent again as typed.
    m_draft = sent;
    m_creating = true;
    refresh();
    auto request = m_context.panel.createTicket(sent.subject, sent.level, sent.message);
    auto creating = PanelAnswer::of(std::move(request));
    const PanelAnswer answer = co_await std::move(creating);
    if (!self) {
        co_return;
    }
    // A request that failed and one the panel answered with a refusal get different messages, and
    // both leave m_draft filled.
    if (answer.failure) {
        m_context.services.snack(this,
            FailureText::shown(answer.failure, FailureText::Heading::failure, FailureText::Prefix::kept), true);
    } else if (!answer.accepted) {
        m_context.services.snack(this, appLocalizations().requestFailed(), true);
    } else {
        // The reload is awaited while m_creating is still true, so the button stays busy until the
        // fetch is over. The success message does not depend on how that fetch ends, as the ticket
        // has been taken already.
        m_draft = {};
        auto loading = fetchTickets();
        co_await std::move(loading);
        if (!self) {
            co_return;
        }
        m_context.services.snack(this, appLocalizations().ticketCreatedSuccessfully(), false);
    }
    // All three outcomes come through here; only a destroyed page skips it, having no button left
    // to release.
    m_creating = false;
    refresh();
}

QCoro::Task<> TicketListPage::closeTicket(qint64 id)
{
    QPointer<TicketListPage> self(this);
    const qint64 ticket = id;
    // m_closing holds for the whole page, not for one ticket: while one close runs, a close of
    // another card is refused too.
    if (!m_guard.tryStart(m_context.services.clock().now()) || m_closing) {
        co_return;
    }
    const AppLocalizations& texts = appLocalizations();
    auto asking = m_context.services.confirm(this, texts.closeTicket(), texts.confirmCloseTicket());
    const bool confirmed = co_await std::move(asking);
    // A declined question returns before m_closing is set, so there is no flag to undo.
    if (!self || !confirmed) {
        co_return;
    }
    m_closing = true;
    refresh();
    auto request = m_context.panel.closeTicket(ticket);
    auto closing = PanelAnswer::of(std::move(request));
    const PanelAnswer answer = co_await std::move(closing);
    if (!self) {
        co_return;
    }
    if (answer.failure) {
        m_context.services.snack(this,
            FailureText::shown(answer.failure, FailureText::Heading::failure, FailureText::Prefix::kept), true);
    } else if (!answer.accepted) {
        m_context.services.snack(this, appLocalizations().failedToCloseTicket(), true);
    } else {
        auto loading = fetchTickets();
        co_await std::move(loading);
        if (!self) {
            co_return;
        }
        m_context.services.snack(this, appLocalizations().ticketClosed(), false);
    }
    m_closing = false;
    refresh();
}

QCoro::Task<> TicketListPage::openTicket(qint64 id)
{
    QPointer<TicketListPage> self(this);
    auto opening = TicketDetailPage::open(this, m_context, id);
    co_await std::move(opening);
    if (!self) {
        co_return;
    }
    // Fetched however the thread ended: a reply changes the last message, which the card previews,
    // just as a close changes the status.
    auto loading = fetchTickets();
    co_await std::move(loading);
}

void TicketListPage::rebuildCards()
{
    // Deleting a card also takes its item out of the layout, so the loop below meets only what is
    // left, such as the stretch of the previous build. Without that loop a stretch would be added
    // with each fetch.
    for (TicketCard* card : m_cards) {
        delete card;
    }
    m_cards.clear();
    while (QLayoutItem* item = m_listColumn->takeAt(0)) {
        delete item;
    }
    for (const Ticket& ticket : m_tickets) {
        auto* card = new TicketCard(ticket);
        connect(card, &TicketCard::opened, this, [this](qint64 id) { openTicket(id); });
        connect(card, &TicketCard::closeAsked, this, [this](qint64 id) { closeTicket(id); });
        m_listColumn->addWidget(card);
        m_cards.append(card);
    }
    // Takes up the spare height, so a few cards stay together at the top.
    m_listColumn->addStretch();
}

void TicketListPage::refresh()
{
    m_view->showLoad();
    m_createAction->setBusy(m_creating);
    for (TicketCard* card : m_cards) {
        card->setClosing(m_closing);
    }
}

void TicketListPage::retranslate()
{
    const AppLocalizations& texts = appLocalizations();
    m_view->setEmptyText(texts.noTicket());
    m_create->setToolTip(texts.createTicket());
}

void TicketListPage::applyTheme()
{
    const Theme& t = theme();
    const int pad = t.tokens().spacing.l;
    m_listColumn->setContentsMargins(pad, pad, pad, pad);
    m_listColumn->setSpacing(t.tokens().spacing.m);
}

}  // namespace veskar
