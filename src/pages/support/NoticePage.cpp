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
#include "widgets/IconButton.h"
#include "widgets/LoadedPage.h"
#include "widgets/PageLayout.h"
#include "widgets/ProgressSpinner.h"
#include "widgets/ScreenServices.h"
#include "widgets/Snackbar.h"
#include "widgets/SubPage.h"
#include "widgets/Theme.h"

#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>

namespace veskar {

namespace {

QString panelReason(const std::exception_ptr& failure)
{
    return PanelError::reasonOf(failure, FailureText::unknownError());
}

}  // namespace

NoticePage::NoticePage(const SupportContext& context, QWidget* parent)
    : Themed<QWidget>(parent), m_context(context), m_list(new NoticeListView(context)), m_refreshAction(new QWidget),
      m_refresh(new IconButton(QStringLiteral("sync"))), m_refreshSpinner(new ProgressSpinner)
{
    setObjectName(QStringLiteral("noticePage"));
    m_view = new LoadedPage(QStringLiteral("notice"), m_list);
    m_view->setFetch([this] { fetchNotices(); });
    m_view->setEmptyWhen([this] { return m_list->count() == 0; });
    connect(m_list, &NoticeListView::moreRequested, this, &NoticePage::openWhole);
    m_view->setEmptyLook(LoadStateView::EmptyLook::titled, QStringLiteral("notifications-off"));
    PageLayout::filling(this, m_view);

    m_refresh->setObjectName(QStringLiteral("noticeRefresh"));
    connect(m_refresh, &IconButton::clicked, this, [this] { fetchNotices(); });
    m_refreshSpinner->setObjectName(QStringLiteral("noticeRefreshSpinner"));
    auto* action = new QStackedLayout(m_refreshAction);
    action->addWidget(m_refresh);
    action->addWidget(PageLayout::centred({m_refreshSpinner}));

    retranslate();
    applyTheme();
    refresh();
    fetchNotices();
}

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
    QPointer<NoticePage> self(this);
    if (!m_guard.tryStart(m_context.services.clock().now())) {
        m_context.services.snack(this, appLocalizations().noRefresh(), false);
        co_return;
    }
    // The error body heads the reason with "Loading failed" already.
    auto fetching = m_view->fetched(m_context.panel.fetchNotices(), panelReason);
    refresh();
    std::optional<QList<Notice>> notices = co_await std::move(fetching);
    if (!self) {
        co_return;
    }
    if (notices) {
        QList<Notice> listed = NoticeRules::listed(*notices);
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
    const bool onTheRoute = !focus || focus == this || focus->isAncestorOf(this);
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
    NoticeDialog::open(this, m_context, title, card.content);
}

void NoticePage::refresh()
{
    m_view->showLoad();
    m_refresh->setEnabled(!m_view->isLoading());
    static_cast<QStackedLayout*>(m_refreshAction->layout())->setCurrentIndex(m_view->isLoading() ? 1 : 0);
}

void NoticePage::retranslate()
{
    const AppLocalizations& texts = appLocalizations();
    m_view->setErrorTitle(texts.loadingFailed());
    m_view->setEmptyText(texts.noNotice(), texts.noNoticeDesc());
    m_refresh->setToolTip(texts.refresh());
    m_list->setAccessibleName(texts.noticeCenter());
}

void NoticePage::applyTheme()
{
    const Theme& t = theme();
    const int box = t.tokens().sizes.titleBar;
    m_refresh->setBoxSize(box);
    m_refreshAction->setFixedSize(box, box);
    const int spinner = t.tokens().sizes.icon;
    m_refreshSpinner->setFixedSize(spinner, spinner);
}

}  // namespace veskar
