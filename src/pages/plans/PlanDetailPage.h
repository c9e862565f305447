#pragma once

#include "pages/plans/PlansRules.h"
#include "panel/Coupon.h"
#include "panel/Plan.h"
#include "widgets/Themed.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace veskar {

class AmountRows;
class ProgressSpinner;
struct PlansContext;

/// One plan to buy: its periods (and, for an account at 80 % of this plan's traffic, the reset
/// package), a coupon, the amount to pay and "Buy now", which creates the order and leads to
/// payment. A refusal because of a pending order offers to show that order.
class PlanDetailPage : public Themed<QWidget> {
    Q_OBJECT
public:
    PlanDetailPage(const PlansContext& context, PlanDetail plan, QWidget* parent = nullptr);
    ~PlanDetailPage() override;

    /// Pushes the page for the plan, titled "Plan detail", on the window's navigator.
    static PlanDetailPage* open(QWidget* context, const PlansContext& plans, const PlanDetail& plan);

    const QList<PlansRules::PriceOption>& options() const { return m_options; }
    std::optional<int> selected() const { return m_selected; }
    /// Chooses the option (a tap on its tile); an option that may not be chosen is ignored.
    void choose(int index);

protected:
    void applyTheme() override;
    void retranslate() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void followSubscription();
    void refresh();
    void rebuildTiles();
    QCoro::Task<> checkCoupon();
    QCoro::Task<> buyNow();
    void showPendingOrder();

    const PlansContext& m_context;
    const PlanDetail m_plan;
    QList<PlansRules::PriceOption> m_options;
    bool m_builtWithoutInfo = false;
    std::optional<int> m_selected;
    std::optional<Coupon> m_coupon;
    std::optional<QString> m_couponError;  // its catalogue key
    bool m_checking = false;
    bool m_creating = false;
    PlansRules::DiscountMemo m_memo;
    int m_columns = 0;

    QWidget* m_name = nullptr;
    QLabel* m_facts = nullptr;
    QWidget* m_header = nullptr;
    QList<QLabel*> m_headings;
    QWidget* m_tilesHost = nullptr;
    QGridLayout* m_tiles = nullptr;
    QLineEdit* m_couponField = nullptr;
    QLabel* m_couponErrorText = nullptr;
    QPushButton* m_check = nullptr;
    ProgressSpinner* m_checkSpinner = nullptr;
    QWidget* m_couponBox = nullptr;
    QLabel* m_couponName = nullptr;
    QLabel* m_couponSale = nullptr;
    QWidget* m_totalCard = nullptr;
    QLabel* m_totalTitle = nullptr;
    AmountRows* m_total = nullptr;
    QPushButton* m_buy = nullptr;
    ProgressSpinner* m_buySpinner = nullptr;
};

}  // namespace veskar
