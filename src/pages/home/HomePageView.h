#pragma once

#include "control/NavigationItem.h"

#include <QList>
#include <QVariantAnimation>
#include <QWidget>

#include <chrono>
#include <map>

namespace veskar {

class KeepScope;

/// The pages of the home page side by side, one slot per navigation entry, of which one is in
/// view; pages change only when asked (no scrolling by the user). A page is made the first time
/// its slot comes into view and stays for the life of the view (entries that keep their page
/// keep its state while another is shown; the others are made anew each time).
class HomePageView : public QWidget {
    Q_OBJECT
public:
    explicit HomePageView(QWidget* parent = nullptr);

    /// The entries changed: the page in view stays the one at `index` of the new list.
    void setItems(const QList<NavigationItem>& items, int index);
    const QList<NavigationItem>& items() const { return m_items; }

    void jumpToPage(int index);
    /// Slides to the page with an ease-out curve.
    void animateToPage(int index, std::chrono::milliseconds duration);
    int currentIndex() const { return m_index; }
    bool isAnimating() const { return m_slide.state() == QAbstractAnimation::Running; }

    /// The slot of a page, once it has been in view.
    KeepScope* slotOf(PageLabel label) const;
    /// The page in view (inside its slot), if any.
    QWidget* currentPage() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    KeepScope* ensureSlot(int index);
    void placeSlots();

    QList<NavigationItem> m_items;
    std::map<PageLabel, KeepScope*> m_slots;
    int m_index = -1;
    int m_from = -1;
    QVariantAnimation m_slide;
};

}  // namespace veskar
