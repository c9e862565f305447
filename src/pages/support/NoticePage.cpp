/*
 * Loads the notices, hands the displayable ones to the list and switches the page between its
 * loading, error, empty and list bodies. A load passes the guard, starts the fetch, shows the busy
 * state, waits, fills the list and shows the outcome. The view asks the list for its count to tell
 * an empty result, so the list is filled before the state is shown again. Keyboard focus is
 * offered to the list both when the page is shown and when a load ends.
 */
#include "pages/support/NoticePage.h"

#include "l10n/AppLocalizations.h"
#include "model/FailureText.h"
#include "pages/support/NoticeCard.h"
#include "pages/support/NoticeDialog.h"
#include "pages/support/NoticeListView.h"
#include "pages/support/NoticeRules.h"
#include "pages/support/SupportContext.h"
#include "pages/support/SupportPanel.h"
#include "panel/HttpTypes.h"
#include "platform/Clock.h"
#include "widgets/BusyIconButton.h"
#include "widgets/IconButton.h"
#include "widgets/LoadedPage.h"
#include "widgets/PageLayout.h"
#include "widgets/ScreenServices.h"
#include "widgets/Snackbar.h"
#include "widgets/SubPage.h"

#include <QPointer>
#include <QPushButton>

namespace veskar {

NoticePage::NoticePage(const SupportContext& context, QWidget* parent)
    : Themed<QWidget>(parent), m_context(context), m_list(new NoticeListView(context)),
      m_refreshAction(new BusyIconButton(QStringLiteral("sync"), QStringLiteral("noticeRefresh"))),
      m_refresh(m_refreshAction->button())
{
    setObjectName(QStringLiteral("noticePage"));
    m_view = new LoadedPage(QStringLiteral("notice"), m_list);
    m_view->setFetch([this] { fetchNotices(); });
    m_view->setEmptyWhen([this] { return m_list->count() == 0; });
    connect(m_list, &NoticeListView::moreRequested, this, &NoticePage::openWhole);
    m_view->setEmptyLook(LoadStateView::EmptyLook::titled, QStringLiteral("notifications-off"));
    PageLayout::filling(this, m_view);

    // The returned task is dropped: a QCoro task starts at once and runs on without being awaited.
    connect(m_refresh, &IconButton::clicked, this, [this] { fetchNotices(); });

    retranslate();
    refresh();
    fetchNotices();
}

// The pointer is a QPointer, so it reads null if the scaffold was destroyed first and took the
// action with it.
NoticePage::~NoticePage()
{
    // Once given to a scaffold's title bar the action is the scaffold's; before, the page's.
    if (m_refreshAction && !m_refreshAction->parent()) {
        delete m_refreshAction;
    }
}

QCoro::Task<void> NoticePage::open(QWidget* context, const SupportContext& support)
{
    auto* page = new NoticePage(support);
    // The title is passed as a function, not a string, so it can be read again in another
    // language.
    QWidget* framed = SubPage::framed(page, [] { return appLocalizations().noticeCenter(); }, {page->refreshAction()});
    auto pushing = SubPage::push(context, framed);
    co_await std::move(pushing);
}

QString NoticePage::bodyName() const
{
    return m_view->phaseName(QStringLiteral("empty"), QStringLiteral("list"));
}

QList<NoticeCard*> NoticePage::cards() const
{
    return m_list->builtCards();
}

QCoro::Task<> NoticePage::fetchNotices()
{
    // The page can be closed during the wait; after it, no member may be touched until this has
    // been checked.
    QPointer<NoticePage> self(this);
    if (!m_guard.tryStart(m_context.services.clock().now())) {
        m_context.services.snack(this, appLocalizations().noRefresh(), false);
        co_return;
    }
    // The error body heads the reason with "Loading failed" already.
    auto fetching = m_view->fetched(m_context.panel.fetchNotices(), LoadedPage::reasonUnderHeading);
    // Called between starting the fetch and waiting for it, so the button is disabled and the
    // spinner runs meanwhile.
    refresh();
    std::optional<QList<Notice>> notices = co_await std::move(fetching);
    if (!self) {
        co_return;
    }
    // None means the load failed: the list keeps the notices it had.
    if (notices) {
        QList<Notice> listed = NoticeRules::listed(*notices);
        // Drops the fetched list, hidden notices included, before the cards are built.
        notices.reset();
        m_list->setNotices(std::move(listed));
        m_view->end();
    }
    refresh();
    focusList();
}

void NoticePage::showEvent(QShowEvent* event)
{
    Themed<QWidget>::showEvent(event);
    // The navigator focuses the route once it is shown; the list takes it over after that.
    QMetaObject::invokeMethod(this, &NoticePage::focusList, Qt::QueuedConnection);
}

void NoticePage::focusList()
{
    QWidget* focus = window()->focusWidget();
    // Focus is taken only from nothing, the page or a widget around it. A control inside the page,
    // or elsewhere in the window, keeps it.
    const bool onTheRoute = !focus || focus == this || focus->isAncestorOf(this);
    // The list is hidden while another body shows, so a call during the first load does nothing
    // and the one ending the load succeeds.
    if (onTheRoute && m_list->isVisible()) {
        m_list->setFocus(Qt::OtherFocusReason);
    }
}

void NoticePage::openWhole(int index)
{
    if (index < 0 || index >= m_list->count()) {
        return;
    }
    const NoticeRules::Card card = NoticeRules::card(m_list->notice(index));
    const std::optional<QString> title = card.title.has_value() ? card.title : appLocalizations().notice();
    // Title and content are taken by value, so the dialog outlives this function's locals.
    NoticeDialog::open(this, m_context, title, card.content);
}

void NoticePage::refresh()
{
    m_view->showLoad();
    m_refresh->setEnabled(!m_view->isLoading());
    m_refreshAction->setBusy(m_view->isLoading());
}

void NoticePage::retranslate()
{
    const AppLocalizations& texts = appLocalizations();
    m_view->setErrorTitle(texts.loadingFailed());
    m_view->setEmptyText(texts.noNotice(), texts.noNoticeDesc());
    m_refresh->setToolTip(texts.refresh());
    m_list->setAccessibleName(texts.noticeCenter());
}

}  // namespace veskar
