/*
 * Shows one page of a list at a time, each in a slot made on first use and found by label, so a
 * slot survives a reordering of the list. Jumps and slides both set m_index, and m_from for a page
 * being left, make sure the slot exists and then call placeSlots, which works out from that state
 * what is shown and where. A slide adds only the animation ticks that call placeSlots again.
 */
#include "pages/home/HomePageView.h"

#include "widgets/KeepScope.h"

#include <QEasingCurve>

namespace veskar {

HomePageView::HomePageView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("homePageView"));
    m_slide.setStartValue(0.0);
    m_slide.setEndValue(1.0);
    m_slide.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_slide, &QVariantAnimation::valueChanged, this, [this] { placeSlots(); });
    // Qt emits this when a slide reaches its end but not on stop(), so the methods that stop a
    // slide set m_from themselves.
    connect(&m_slide, &QVariantAnimation::finished, this, [this] {
        m_from = -1;
        placeSlots();
    });
}

void HomePageView::setItems(const QList<NavigationItem>& items, int index)
{
    m_slide.stop();
    m_from = -1;
    m_items = items;
    m_index = -1;
    jumpToPage(index);
}

KeepScope* HomePageView::ensureSlot(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    const NavigationItem& item = m_items[index];
    auto found = m_slots.find(item.label);
    if (found != m_slots.end()) {
        // A slot already made keeps its first factory; only the keep flag follows the new entry.
        found->second->setKeep(item.keep);
        return found->second;
    }
    // The item lives in m_items, which setItems replaces, so the slot holds its own share of the
    // factory.
    std::shared_ptr<const NavigationItem::PageFactory> factory = item.fragment;
    auto* slot = new KeepScope([factory]() -> QWidget* { return factory && *factory ? (*factory)(nullptr) : nullptr; },
        item.keep, this);
    slot->setObjectName(QStringLiteral("homePage_") + enumName(item.label));
    slot->hide();
    m_slots.emplace(item.label, slot);
    return slot;
}

void HomePageView::jumpToPage(int index)
{
    if (m_items.isEmpty()) {
        m_index = -1;
        placeSlots();
        return;
    }
    m_slide.stop();
    m_from = -1;
    m_index = qBound(0, index, static_cast<int>(m_items.size()) - 1);
    ensureSlot(m_index);
    placeSlots();
}

void HomePageView::animateToPage(int index, std::chrono::milliseconds duration)
{
    if (m_items.isEmpty() || index == m_index || m_index < 0 || duration.count() <= 0 || !isVisible()) {
        jumpToPage(index);
        return;
    }
    m_slide.stop();
    // A slide cut short leaves from the page it was heading for: 0 to 2 interrupted by a request
    // for 1 goes on as 2 to 1, and page 0 is hidden.
    m_from = m_index;
    m_index = qBound(0, index, static_cast<int>(m_items.size()) - 1);
    ensureSlot(m_index);
    m_slide.setDuration(static_cast<int>(duration.count()));
    m_slide.start();
    placeSlots();
}

KeepScope* HomePageView::slotOf(PageLabel label) const
{
    const auto found = m_slots.find(label);
    return found == m_slots.end() ? nullptr : found->second;
}

QWidget* HomePageView::currentPage() const
{
    if (m_index < 0 || m_index >= m_items.size())
        return nullptr;
    KeepScope* slot = slotOf(m_items[m_index].label);
    return slot ? slot->child() : nullptr;
}

void HomePageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeSlots();
}

void HomePageView::placeSlots()
{
    // The dashboard label is a mere filler when no page is selected; isCurrent tests m_index too,
    // so it shows nothing then.
    const PageLabel current = m_index >= 0 ? m_items[m_index].label : PageLabel::dashboard;
    const bool sliding = m_from >= 0 && m_from < m_items.size() && m_slide.state() == QAbstractAnimation::Running;
    const PageLabel from = sliding ? m_items[m_from].label : current;
    // While sliding the two pages move together: the one left behind goes out on the side
    // away from the new one.
    const double progress = sliding ? m_slide.currentValue().toDouble() : 1.0;
    const int direction = sliding && m_index < m_from ? -1 : 1;
    const int w = width();
    for (auto& [label, slot] : m_slots) {
        const bool isCurrent = m_index >= 0 && label == current;
        const bool isLeaving = sliding && label == from && !isCurrent;
        if (!isCurrent && !isLeaving) {
            slot->hide();
            continue;
        }
        // At width 400 and progress 0.25, going from index 0 to 2 puts the new page at 300 and the
        // old one at -100; going from 2 to 0 puts them at -300 and 100.
        const int shift = isCurrent ? static_cast<int>(direction * w * (1.0 - progress))
                                    : static_cast<int>(-direction * w * progress);
        slot->setGeometry(shift, 0, w, height());
        slot->show();
        if (isCurrent)
            slot->raise();
    }
}

}  // namespace veskar
