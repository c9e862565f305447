#include "pages/support/NoticePage.h"

#include "l10n/AppLocalizations.h"
#include "model/FailureText.h"
#include "pages/support/NoticeCard.h"
#include "pages/support/NoticeRules.h"
#include "pages/support/SupportContext.h"
#include "pages/support/SupportFrame.h"
#include "pages/support/SupportLook.h"
#include "pages/support/SupportPanel.h"
#include "pages/support/SupportRules.h"
#include "platform/Clock.h"
#include "state/Scheduler.h"
#include "widgets/CommonScaffold.h"
#include "widgets/IconButton.h"
#include "widgets/IconView.h"
#include "widgets/PlainLabel.h"
#include "widgets/ProgressSpinner.h"
#include "widgets/Snackbar.h"
#include "widgets/Theme.h"

#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace veskar {

namespace {

// The widest the list of cards grows in a wide window.
constexpr int kMaxListWidth = 720;

using SupportLook::centred;

}  // namespace

NoticePage::NoticePage(const SupportContext& context, QWidget* parent)
    : Themed<QWidget>(parent), m_context(context), m_stack(new QStackedLayout(this)), m_spinner(new ProgressSpinner),
      m_errorTitle(new PlainLabel), m_errorLine(new PlainLabel), m_retry(new QPushButton), m_emptyTitle(new PlainLabel),
      m_emptyDesc(new PlainLabel), m_listBody(new QWidget), m_listColumn(new QVBoxLayout(m_listBody)),
      m_refreshAction(new QWidget), m_refresh(new IconButton(QStringLiteral("sync"))),
      m_refreshSpinner(new ProgressSpinner)
{
    setObjectName(QStringLiteral("noticePage"));
    m_spinner->setObjectName(QStringLiteral("noticeSpinner"));
    m_stack->addWidget(centred({m_spinner}));

    auto* errorIcon = new IconView(QStringLiteral("error"));
    errorIcon->setColor([](const Theme& t) { return t.colorScheme().error; });
    m_errorLine->setObjectName(QStringLiteral("noticeError"));
    m_errorLine->setWordWrap(true);
    m_errorLine->setAlignment(Qt::AlignCenter);
    m_retry->setObjectName(QStringLiteral("noticeRetry"));
    connect(m_retry, &QPushButton::clicked, this, [this] { fetchNotices(); });
    m_errorBody = centred({errorIcon, m_errorTitle, m_errorLine, m_retry});
    m_stack->addWidget(m_errorBody);

    auto* emptyIcon = new IconView(QStringLiteral("notifications-off"));
    m_emptyTitle->setObjectName(QStringLiteral("noticeEmpty"));
    m_emptyBody = centred({emptyIcon, m_emptyTitle, m_emptyDesc});
    m_stack->addWidget(m_emptyBody);

    m_stack->addWidget(SupportLook::scrolling(m_listBody, kMaxListWidth, QStringLiteral("noticeList")));

    m_refresh->setObjectName(QStringLiteral("noticeRefresh"));
    connect(m_refresh, &IconButton::clicked, this, [this] { fetchNotices(); });
    m_refreshSpinner->setObjectName(QStringLiteral("noticeRefreshSpinner"));
    auto* action = new QStackedLayout(m_refreshAction);
    action->addWidget(m_refresh);
    action->addWidget(centred({m_refreshSpinner}));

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
    QWidget* framed =
        SupportFrame::wrap(page, [] { return appLocalizations().noticeCenter(); }, {page->refreshAction()});
    auto pushing = SupportFrame::push(context, framed);
    co_await std::move(pushing);
}

QString NoticePage::bodyName() const
{
    switch (SupportRules::body(m_loading, m_error.has_value(), m_notices.isEmpty())) {
    case SupportRules::Body::loading:
        return QStringLiteral("loading");
    case SupportRules::Body::error:
        return QStringLiteral("error");
    case SupportRules::Body::empty:
        return QStringLiteral("empty");
    case SupportRules::Body::list:
        break;
    }
    return QStringLiteral("list");
}

QCoro::Task<> NoticePage::fetchNotices()
{
    QPointer<NoticePage> self(this);
    if (!m_guard.tryStart(m_context.scheduler.clock().now())) {
        SupportFrame::tell(m_context.services, this, appLocalizations().noRefresh(), false);
        co_return;
    }
    m_loading = true;
    m_refreshing = true;
    m_error.reset();
    refresh();
    std::exception_ptr failure;
    QList<Notice> notices;
    try {
        auto fetch = m_context.panel.fetchNotices();
        notices = co_await std::move(fetch);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        m_error = FailureText::of(failure, FailureText::unknownError(), FailureText::Prefix::removed);
    } else {
        m_notices = NoticeRules::listed(notices);
        m_expanded = QList<bool>(m_notices.size(), false);
        rebuildCards();
    }
    m_loading = false;
    m_refreshing = false;
    refresh();
}

void NoticePage::rebuildCards()
{
    for (NoticeCard* card : m_cards) {
        delete card;
    }
    m_cards.clear();
    while (QLayoutItem* item = m_listColumn->takeAt(0)) {
        delete item;
    }
    for (int i = 0; i < m_notices.size(); ++i) {
        auto* card = new NoticeCard(m_context, NoticeRules::card(m_notices[i]));
        connect(card, &NoticeCard::toggled, this, [this, i] { toggle(i); });
        m_listColumn->addWidget(card);
        m_cards.append(card);
    }
    m_listColumn->addStretch();
}

void NoticePage::toggle(int index)
{
    if (index < 0 || index >= m_expanded.size()) {
        return;
    }
    m_expanded[index] = !m_expanded[index];
    m_cards[index]->setExpanded(m_expanded[index]);
}

void NoticePage::refresh()
{
    const SupportRules::Body body = SupportRules::body(m_loading, m_error.has_value(), m_notices.isEmpty());
    m_stack->setCurrentIndex(static_cast<int>(body));
    m_errorLine->setText(m_error.value_or(QString()));
    m_refresh->setEnabled(!m_refreshing);
    static_cast<QStackedLayout*>(m_refreshAction->layout())->setCurrentIndex(m_refreshing ? 1 : 0);
}

void NoticePage::retranslate()
{
    const AppLocalizations& texts = appLocalizations();
    m_errorTitle->setText(texts.loadingFailed());
    m_retry->setText(texts.retry());
    m_emptyTitle->setText(texts.noNotice());
    m_emptyDesc->setText(texts.noNoticeDesc());
    m_refresh->setToolTip(texts.refresh());
}

void NoticePage::applyTheme()
{
    const Theme& t = theme();
    const int pad = t.tokens().spacing.l;
    m_listColumn->setContentsMargins(pad, pad, pad, pad);
    m_listColumn->setSpacing(t.tokens().spacing.m);
    m_emptyTitle->setFont(t.font(t.textTheme().titleMedium));
    m_emptyDesc->setFont(t.font(t.textTheme().bodyMedium));
    m_errorTitle->setFont(t.font(t.textTheme().titleMedium));
    QPalette p = m_errorLine->palette();
    p.setColor(QPalette::WindowText, t.colorScheme().error);
    m_errorLine->setPalette(p);
    const int box = t.tokens().sizes.titleBar;
    m_refresh->setBoxSize(box);
    m_refreshAction->setFixedSize(box, box);
    const int spinner = t.tokens().sizes.icon;
    m_refreshSpinner->setFixedSize(spinner, spinner);
}

}  // namespace veskar
