#pragma once

#include "control/Selector.h"
#include "model/Proxy.h"
#include "model/ProxyGroupSelectorState.h"
#include "pages/proxies/ProxiesContext.h"
#include "widgets/Themed.h"

#include <QAbstractScrollArea>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace veskar {

/// The grid of one group's nodes. The cards are painted, only those in sight, so a group of
/// thousands scrolls as lightly as one of ten; a delay result or a new choice repaints the
/// cards in sight without laying anything out again. The cards run in reading order (from the
/// right in a right-to-left layout). The grid is one Tab stop: the arrows move between the
/// cards (Home and End to the first and last, Page Up and Page Down a screen), the card they
/// are on shows the focus ring, and Space or Enter presses it. A screen reader hears the group as
/// the grid's name and the card the keyboard is on (its node, its delay, whether it is chosen) as
/// its description.
class ProxyGroupView : public Themed<QAbstractScrollArea> {
    Q_OBJECT
public:
    /// Spacing around the grid: 16 on the left, top and right, and room for the sheet's status
    /// bar below.
    static constexpr int kSide = 16;
    static constexpr int kBottom = 96;
    static constexpr int kGap = 8;

    ProxyGroupView(const ProxiesContext& context, const QString& groupName, std::optional<double> initialOffset,
        std::function<void(double)> onScroll, QWidget* parent = nullptr);
    ~ProxyGroupView() override;

    QString groupName() const { return m_groupName; }
    /// The nodes in the grid, in their order.
    const QList<Proxy>& shownProxies() const { return m_shown; }
    int columns() const;
    double cellHeight() const;
    /// A card's place in the viewport.
    QRectF cellRect(int index) const;
    /// The card under a viewport point, or -1.
    int indexAt(const QPoint& point) const;
    /// The offset of the grid now.
    double offset() const;

    /// Presses the card (as a tap on it): chooses the node, or tests it when `onDelay`.
    void pressCard(int index, bool onDelay);
    /// The card the keyboard is on (the chosen node's when the grid first takes the focus), or -1.
    int currentIndex() const { return m_current; }
    /// What a screen reader is told of the card the keyboard is on, in the language shown.
    QString currentCardText() const;

signals:
    /// A press chose a node; the route showing the view closes.
    void proxyChosen();

protected:
    void applyTheme() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void layoutGrid();
    void restoreOffset();
    void setHovered(int index);
    /// Puts the keyboard on the card and scrolls it into sight.
    void setCurrent(int index);
    /// How many rows the viewport shows whole (at least one).
    int rowsInSight() const;
    double cellWidth() const;
    int rowCount() const;
    /// Names the grid and describes its current card for assistive tools.
    void updateAccessibleTexts();

    ProxiesContext m_context;
    QString m_groupName;
    std::optional<double> m_initialOffset;
    std::function<void(double)> m_onScroll;
    bool m_restored = false;
    std::shared_ptr<Selector<ProxyGroupSelectorState>> m_state;
    std::shared_ptr<Selector<std::optional<QString>>> m_selected;
    std::shared_ptr<Selector<std::optional<QString>>> m_saved;
    QList<Proxy> m_shown;
    double m_cellHeight = 0;
    int m_hovered = -1;
    int m_pressed = -1;
    int m_current = -1;
    /// The node the keyboard is on, so a new order of the nodes keeps it on the same one.
    QString m_currentName;
    /// Turns the progress arcs of running tests while one is in sight.
    QTimer m_spinner;
    int m_spinnerAngle = 0;
};

}  // namespace veskar
