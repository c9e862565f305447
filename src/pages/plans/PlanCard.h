#pragma once

#include "panel/Plan.h"
#include "panel/PlanFeatures.h"
#include "widgets/Themed.h"

#include <QColor>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace veskar {

class ProgressSpinner;
class UrlLauncher;

/// One plan of the list: a coloured header with the name and the leading price, the traffic
/// and device facts, the description and the buy button.
class PlanCard : public Themed<QWidget> {
    Q_OBJECT
public:
    /// `features`: the description already read as a feature list, none to read it here.
    PlanCard(const Plan& plan, int index, std::optional<QList<PlanFeature>> features, UrlLauncher* links,
        QWidget* parent = nullptr);

    qint64 planId() const { return m_plan.id; }
    /// The description's text size follows the list's columns.
    void setColumns(int columns);
    void setBuying(bool buying);

signals:
    void buyPressed(qint64 planId);

protected:
    void applyTheme() override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildFact(const QString& icon, const QString& label, const QString& value);

    Plan m_plan;
    QColor m_color;
    int m_columns = 1;
    QWidget* m_header = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_price = nullptr;
    QLabel* m_period = nullptr;
    QWidget* m_description = nullptr;  // the feature lines or the rendered text; none when empty
    QList<QLabel*> m_factLabels;
    QList<QLabel*> m_factValues;
    QList<QLabel*> m_featureTexts;
    QLabel* m_contentTitle = nullptr;
    QPushButton* m_buy = nullptr;
    ProgressSpinner* m_spinner = nullptr;
};

}  // namespace veskar
