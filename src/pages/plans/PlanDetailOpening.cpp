/*
 * Bridges the gap between knowing a plan's id and having its page on screen. One coroutine puts up
 * a small modal surface, awaits the panel's answer, takes the surface down and then goes one of
 * two ways: the detail page, or a message followed by the caller's fallback. The opening widget
 * and the dialog can each vanish during the wait, so both are held in a QPointer and tested again
 * after it.
 */
#include "pages/plans/PlanDetailOpening.h"

#include "l10n/AppLocalizations.h"
#include "model/FailureText.h"
#include "pages/plans/PlanDetailPage.h"
#include "pages/plans/PlansContext.h"
#include "pages/plans/PlansPanel.h"
#include "panel/HttpTypes.h"
#include "widgets/ColorExtension.h"
#include "widgets/DialogOf.h"
#include "widgets/PlainLabel.h"
#include "widgets/ProgressSpinner.h"
#include "widgets/ScreenServices.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>

namespace veskar {

namespace {

/// The progress dialog while a plan is fetched.
class PlanFetchDialog : public DialogSurface {
public:
    PlanFetchDialog()
    {
        setObjectName(QStringLiteral("planFetchDialog"));
        auto* row = new QHBoxLayout(this);
        row->addWidget(new ProgressSpinner);
        m_text = new PlainLabel(appLocalizations().gettingPlanInfo());
        row->addWidget(m_text, 1);
        applyTheme();
    }

protected:
    void applyTheme() override
    {
        const Theme& t = theme();
        const ThemeTokens& k = t.tokens();
        layout()->setContentsMargins(k.spacing.xl, k.spacing.xl, k.spacing.xl, k.spacing.xl);
        layout()->setSpacing(k.spacing.l);
        m_text->setFont(t.font(t.textTheme().bodyLarge));
        ColorExtension::setTextColour(m_text, t.colorScheme().onSurface);
    }

private:
    QLabel* m_text = nullptr;
};

}  // namespace

// `plans` stays a reference across the wait and is read again afterwards, so the context must
// outlive the fetch.
QCoro::Task<> openPlanDetailFor(QWidget* context, const PlansContext& plans, qint64 planId,
    std::function<void()> openPlans)
{
    const std::function<void()> toPlans = std::move(openPlans);
    const qint64 id = planId;
    if (id < 1) {
        toPlans();
        co_return;
    }
    QPointer<QWidget> opener(context);
    QPointer<PlanFetchDialog> progress(showDialog(context, new PlanFetchDialog, DialogOptions().keepOpen()));
    // Without a dialog the coroutine ends here: nothing is fetched and the fallback is not called.
    if (!progress) {
        co_return;
    }
    PlansPanel& panel = plans.panel;
    std::optional<PlanDetail> detail;
    QString failure;
    try {
        auto fetching = panel.fetchPlanDetail(id);
        detail = co_await std::move(fetching);
    } catch (...) {
        failure = FailureText::shown(std::current_exception(), FailureText::Heading::screen);
    }
    // The dialog goes before the opener is tested; the other order would leave it standing when
    // the opener has gone.
    if (progress) {
        progress->dismiss();
    }
    if (!opener) {
        co_return;
    }
    if (detail) {
        PlanDetailPage::open(opener, plans, *detail);
        co_return;
    }
    plans.services.snack(opener, appLocalizations().gettingPlanInfoFailed() + QStringLiteral(": ") + failure, true);
    toPlans();
}

}  // namespace veskar
