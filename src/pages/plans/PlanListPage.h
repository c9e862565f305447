#pragma once

#include "control/Selector.h"
#include "panel/Plan.h"
#include "panel/PlanFeatures.h"
#include "widgets/PageMixin.h"
#include "widgets/Themed.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QSet>
#include <QWidget>

#include <memory>
#include <optional>

class QGridLayout;

namespace veskar {

class LoadedPage;
class PlanCard;
struct PlansContext;

/// The plans the panel sells, one card each, in one column up to 600 pixels and two above.
/// A card's buy button fetches the plan and opens its detail page.
class PlanListPage : public Themed<QWidget>, public PageMixin {
    Q_OBJECT
public:
    explicit PlanListPage(const PlansContext& context, QWidget* parent = nullptr);
    ~PlanListPage() override;

    /// Fetches the list again (Retry, refresh); completes when the answer has been handled.
    QCoro::Task<> fetchPlans();

protected:
    void applyTheme() override;
    void retranslate() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    /// `quietly`: a failure leaves the plans shown as they are.
    QCoro::Task<> fetch(bool quietly);
    void refresh();
    void rebuildCards();
    void layoutCards();
    QCoro::Task<> buy(qint64 planId);

    const PlansContext& m_context;
    std::shared_ptr<Selector<bool>> m_isCurrent;
    QList<Plan> m_plans;
    QSet<qint64> m_buying;
    /// Descriptions read as feature lists, by their text; emptied with every new list.
    QHash<QString, std::optional<QList<PlanFeature>>> m_contentCache;
    LoadedPage* m_view = nullptr;  // its failure: the panel's reason, empty when it gave none
    QWidget* m_cardsHost = nullptr;
    QGridLayout* m_grid = nullptr;
    QList<PlanCard*> m_cards;
    int m_columns = 0;
};

}  // namespace veskar
