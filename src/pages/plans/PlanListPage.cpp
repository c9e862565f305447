/*
 * Loads the panel's plans, shows them as cards and leads a pressed buy button to the plan's detail
 * page. Both requests are coroutines of one shape: they wait for the panel and touch the page
 * again only if it still exists. A non-empty answer builds the cards anew, while a change of width
 * only lays out the existing ones again. The ids of plans being bought are kept apart from the
 * cards, so that state survives a rebuild.
 */
#include "pages/plans/PlanListPage.h"

#include "control/StateSelectors.h"
#include "l10n/AppLocalizations.h"
#include "model/FailureText.h"
#include "pages/plans/PlanCard.h"
#include "pages/plans/PlanDetailPage.h"
#include "pages/plans/PlansContext.h"
#include "pages/plans/PlansPanel.h"
#include "pages/plans/PlansRules.h"
#include "panel/HttpTypes.h"
#include "widgets/LoadedPage.h"
#include "widgets/PageLayout.h"
#include "widgets/ScreenServices.h"

#include <QGridLayout>
#include <QPointer>
#include <QScrollArea>

namespace veskar {

namespace {

// The gap between cards, as the list has always had it.
constexpr int kCardGap = 10;

}  // namespace

PlanListPage::PlanListPage(const PlansContext& context, QWidget* parent) : Themed<QWidget>(parent), m_context(context)
{
    setObjectName(QStringLiteral("planListPage"));
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("plansScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The Buy buttons it holds take the focus and scroll it into sight; it shows none of its own.
    scroll->setFocusPolicy(Qt::NoFocus);
    m_cardsHost = new QWidget;
    m_cardsHost->setObjectName(QStringLiteral("plansCards"));
    m_grid = new QGridLayout(m_cardsHost);
    m_grid->setSpacing(kCardGap);
    scroll->setWidget(m_cardsHost);
    m_view = new LoadedPage(QStringLiteral("plans"), scroll);
    // The returned task is dropped here and in the constructor; a QCoro task starts at once and
    // runs to its end without it.
    m_view->setFetch([this] { fetchPlans(); });
    m_view->setEmptyWhen([this] { return m_plans.isEmpty(); });
    m_view->setErrorText([](const QString& reason) -> QString {
        const QString title = appLocalizations().gettingPlanInfoFailed();
        return reason.isEmpty() ? title : title + QStringLiteral(": ") + reason;
    });
    // A reload keeps the cards on screen, under a small indicator.
    m_view->setKeepsContentWhileLoading(true);
    m_view->addPull(scroll);
    PageLayout::filling(this, m_view);

    m_isCurrent = context.selectors.isCurrentPage.get(StateSelectors::PageQuery{PageLabel::plans, nullptr});
    connect(m_isCurrent.get(), &Watchable::changed, this, [this] {
        if (m_isCurrent->value()) {
            initPageState(this);
            // The page stays alive between showings; each showing reads the panel's plans anew,
            // quietly: the plans shown stay, and a failure leaves them as they were.
            if (!m_view->isLoading()) {
                fetch(!m_plans.isEmpty());
            }
        }
    });
    // The signal reports only later changes, so a page that is already current when built is set
    // up here.
    if (m_isCurrent->value()) {
        initPageState(this);
    }
    retranslate();
    applyTheme();
    fetchPlans();
}

void PlanListPage::retranslate()
{
    m_view->setEmptyText(appLocalizations().noPlanUse());
    refresh();
}

PlanListPage::~PlanListPage() = default;

QCoro::Task<> PlanListPage::fetchPlans()
{
    return fetch(false);
}

QCoro::Task<> PlanListPage::fetch(bool quietly)
{
    QPointer<PlanListPage> self(this);
    // Quietly: the plans shown stay, and a failure leaves them as they were.
    const LoadedPage::Failure failure = quietly ? LoadedPage::Failure::quietOverContent : LoadedPage::Failure::shown;
    auto fetching = m_view->fetched(m_context.panel.fetchPlans(), LoadedPage::reasonUnderHeading, failure);
    std::optional<PlanResponse> response = co_await std::move(fetching);
    // With no response the old plans, cache and cards stay untouched. A page destroyed during the
    // wait must not be reached through its members, hence the check on self first.
    if (!self || !response) {
        co_return;
    }
    // Replaced before the view ends its load, because the empty test set in the constructor reads
    // this list.
    m_plans = std::move(response->data);
    m_contentCache.clear();
    m_view->end();
    if (!m_plans.isEmpty()) {
        rebuildCards();
    }
}

void PlanListPage::refresh()
{
    m_view->showLoad();
}

void PlanListPage::rebuildCards()
{
    qDeleteAll(m_cards);
    m_cards.clear();
    m_columns = PlansRules::listColumns(width());
    for (int i = 0; i < m_plans.size(); ++i) {
        const Plan& plan = m_plans.at(i);
        std::optional<QList<PlanFeature>> features;
        // Without a description the features stay unset. They are also unset when planFeatures
        // cannot read the text, and that result is cached too, so the same text is not parsed
        // again.
        if (plan.content && !plan.content->isEmpty()) {
            // One reading per description text for the life of this list.
            auto it = m_contentCache.find(*plan.content);
            if (it == m_contentCache.end()) {
                it = m_contentCache.insert(*plan.content, planFeatures(*plan.content));
            }
            features = *it;
        }
        auto* card = new PlanCard(plan, i, m_columns, features, &m_context.services.links(), m_cardsHost);
        // A reload may replace the cards while a plan is being fetched; the new card takes its
        // busy state from the set.
        card->setBuying(m_buying.contains(plan.id));
        connect(card, &PlanCard::buyPressed, this, [this](qint64 planId) { buy(planId); });
        m_cards.append(card);
    }
    layoutCards();
}

// Divides by m_columns, so both callers set it from listColumns, which gives 1 or 2, before
// calling.
void PlanListPage::layoutCards()
{
    // Deleting a layout item leaves its widget alive, so the cards can be placed again below.
    while (m_grid->count() > 0) {
        delete m_grid->takeAt(0);
    }
    // Both columns are set each time, so that going from two columns to one takes the stretch off
    // the second.
    for (int c = 0; c < 2; ++c) {
        m_grid->setColumnStretch(c, c < m_columns ? 1 : 0);
    }
    for (int i = 0; i < m_cards.size(); ++i) {
        m_cards.at(i)->setColumns(m_columns);
        m_grid->addWidget(m_cards.at(i), i / m_columns, i % m_columns, Qt::AlignTop);
    }
    // The card rows rounded up, which is the index of the first row below them: 5 cards in 2
    // columns give (5 + 1) / 2 = 3, after rows 0 to 2.
    m_grid->setRowStretch(static_cast<int>((m_cards.size() + m_columns - 1) / m_columns), 1);
}

void PlanListPage::resizeEvent(QResizeEvent* event)
{
    Themed<QWidget>::resizeEvent(event);
    const int columns = PlansRules::listColumns(width());
    if (columns != m_columns && !m_cards.isEmpty()) {
        m_columns = columns;
        layoutCards();
    }
}

QCoro::Task<> PlanListPage::buy(qint64 planId)
{
    QPointer<PlanListPage> self(this);
    const qint64 id = planId;
    m_buying.insert(id);
    for (PlanCard* card : std::as_const(m_cards)) {
        if (card->planId() == id) {
            card->setBuying(true);
        }
    }
    std::optional<PlanDetail> detail;
    QString failure;
    PlansPanel& panel = m_context.panel;
    try {
        auto fetching = panel.fetchPlanDetail(id);
        detail = co_await std::move(fetching);
    } catch (...) {
        failure = FailureText::shown(std::current_exception(), FailureText::Heading::screen);
    }
    if (!self) {
        co_return;
    }
    m_buying.remove(id);
    // The cards are searched again by id, since those marked before the wait may have been deleted
    // by a reload.
    for (PlanCard* card : std::as_const(m_cards)) {
        if (card->planId() == id) {
            card->setBuying(false);
        }
    }
    if (detail) {
        PlanDetailPage::open(this, m_context, *detail);
        co_return;
    }
    m_context.services.snack(this, appLocalizations().gettingPlanInfoFailed() + QStringLiteral(": ") + failure, true);
}

void PlanListPage::applyTheme()
{
    const Theme& t = theme();
    const ThemeTokens& k = t.tokens();
    m_grid->setContentsMargins(k.spacing.s, k.spacing.s, k.spacing.s, k.spacing.s);
}

}  // namespace veskar
