#pragma once

#include "pages/dashboard/BannerRules.h"
#include "panel/RemoteConfig.h"
#include "widgets/Themed.h"

#include <QTimer>
#include <QWidget>

namespace veskar {

class ValueAnimation;
struct DashboardContext;

/// The remote configuration's banners at the top of the dashboard: they turn over every few
/// seconds (not while the pointer rests on them), dots show which one is shown, and a click
/// opens the banner's link in the browser, at most once per two seconds and only for web links.
class CarouselBanner : public Themed<QWidget> {
    Q_OBJECT
public:
    CarouselBanner(const DashboardContext& context, QList<Carousel> items, QWidget* parent = nullptr);

    void setItems(QList<Carousel> items);
    const QList<Carousel>& validItems() const { return m_items; }
    int currentIndex() const { return m_index; }
    /// Turns to the next banner (what the timer does).
    void next();
    /// Opens the shown banner's link as a click does; true when it was handed to the browser.
    bool openCurrent();
    /// The fit of a banner's image now (cover until its size is known).
    BannerFit fitOf(int index) const;
    QTimer& turnTimer() { return m_turn; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void preload(int index);
    void paintBanner(QPainter& p, const QRectF& box, int index) const;

    const DashboardContext& m_context;
    QList<Carousel> m_items;
    int m_index = 0;
    int m_from = 0;
    ValueAnimation* m_slide;
    QTimer m_turn;
    QTimer m_preloadRest;
    BannerTapGate m_gate;
};

}  // namespace veskar
