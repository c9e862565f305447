#pragma once

#include "pages/plans/PlansRules.h"
#include "panel/Plan.h"
#include "panel/PlanFeatures.h"
#include "widgets/Themed.h"

#include <QColor>
#include <QHash>
#include <QWidget>

#include <optional>

class QPushButton;

namespace veskar {

class BusyButton;
class RichTextView;
class UrlLauncher;

/// One plan of the list: a coloured header with the name and the leading price, the traffic
/// and device facts, the description and the buy button. A list holds fifty of them, so the
/// card paints its texts and marks itself; only the button (and an HTML description) are
/// widgets.
class PlanCard : public Themed<QWidget> {
    Q_OBJECT
public:
    /// What the card shows, in the order it shows it.
    struct View {
        QString name;
        QString price;  // empty without any price
        QString period;
        QString traffic;
        QString devices;
        bool contentBox = false;  // the "Plan content" box (a feature list or HTML)
        QList<PlanFeature> features;
        bool operator==(const View&) const = default;
    };

    /// `features`: the description already read as a feature list, none to read it here.
    PlanCard(const Plan& plan, int index, int columns, std::optional<QList<PlanFeature>> features, UrlLauncher* links,
        QWidget* parent = nullptr);

    qint64 planId() const { return m_planId; }
    const View& view() const { return m_view; }
    QColor color() const { return m_color; }
    /// The description's text size follows the list's columns.
    void setColumns(int columns);
    void setBuying(bool buying);

    /// The texts the card showed cut at its last painting (whole in a tooltip over their place).
    QStringList cutTexts() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void buyPressed(qint64 planId);

protected:
    bool event(QEvent* event) override;
    void applyTheme() override;
    void retranslate() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    /// Where each part goes at a width: the header's and the body's heights and the button's top.
    struct Geometry {
        int header = 0;
        int facts = 0;
        int content = 0;  // the box with its title, or the empty space
        int buttonTop = 0;
        int height = 0;
    };
    Geometry geometry(int width) const;
    int featuresHeight(int textWidth) const;
    /// The width of a fact's caption and value in a card of the width.
    int factWidth(int width) const;
    QFont descriptionFont() const;

    qint64 m_planId = 0;
    // What the catalogue texts of the view are made from again after a change of language.
    std::optional<PlansRules::Period> m_period;
    std::optional<qint64> m_trafficGb;
    std::optional<qint64> m_deviceLimit;
    bool m_buying = false;
    View m_view;
    QColor m_color;
    int m_columns = 1;
    BusyButton* m_buy = nullptr;
    RichTextView* m_html = nullptr;
    // The layout asks for the height at one width many times; the lines are laid out once.
    mutable QHash<int, Geometry> m_geometries;
    /// A text painted cut, whole, and its box.
    struct Cut {
        QRect box;
        QString text;
    };
    QList<Cut> m_cuts;
};

}  // namespace veskar
