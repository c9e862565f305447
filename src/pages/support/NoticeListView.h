#pragma once

#include "pages/support/NoticeRules.h"
#include "widgets/Themed.h"

#include <QList>
#include <QListView>
#include <QMap>

namespace veskar {

class NoticeCard;
struct SupportContext;

/// The notice centre's cards in one scrolling column, built only for the notices in sight: a
/// card scrolled out of sight is deleted and made again when it comes back, so tens of
/// thousands of notices cost a row each, not a widget each. A card is measured when it is
/// built; until then its height is estimated from its shape. The keyboard moves from notice
/// to notice (arrows, page keys, Home, End), Enter or Space opens or closes the current one and
/// Tab reaches the More button of an open card.
class NoticeListView : public Themed<QListView> {
    Q_OBJECT
public:
    explicit NoticeListView(const SupportContext& context, QWidget* parent = nullptr);
    ~NoticeListView() override;

    /// Shows these notices, all closed, from the top. The cards built before are deleted. A
    /// card's texts (its date above all) are made when it is built.
    void setNotices(QList<Notice> notices);
    int count() const { return static_cast<int>(m_notices.size()); }
    const Notice& notice(int index) const { return m_notices[index]; }
    /// The cards built now (those in sight), in list order.
    QList<NoticeCard*> builtCards() const { return m_built.values(); }
    /// The card of the notice at `index`, none when it is not built.
    NoticeCard* builtCard(int index) const { return m_built.value(index); }
    bool isExpanded(int index) const { return m_expanded.value(index); }
    /// Opens or closes the card of the notice at `index` and makes it the current one.
    void toggle(int index);
    /// Brings the notice at `index` into sight.
    void showNotice(int index);

signals:
    /// The More button of the notice at `index` was pressed.
    void moreRequested(int index);

protected:
    void applyTheme() override;
    bool event(QEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Model;
    class Delegate;
    friend class Delegate;

    /// Builds the cards in sight, deletes the others and measures the new ones; lays the list
    /// out again when a measured height differs from the one it was placed at.
    void syncCards();
    NoticeCard* build(int index);
    /// Puts the card's More button right after the list in the keyboard's order.
    void chainMore(NoticeCard* card);
    int measure(NoticeCard* card) const;
    /// The card's height: measured, or estimated from its shape.
    int cardHeight(int index) const;
    bool hasPicture(int index) const;
    /// The space above and below the card of the notice at `index` in its row.
    int spaceAbove(int index) const;
    int spaceBelow(int index) const;
    /// The width of every card: the viewport's less its padding, at most the list's width.
    int cardWidth() const;
    /// Where the card of a row lies in the viewport, centred and at most the list's width.
    QRect cardRect(const QRect& row, int index) const;
    /// Forgets every measurement (a new width or theme).
    void forgetHeights();

    const SupportContext& m_context;
    Model* m_model;
    Delegate* m_delegate;
    QList<Notice> m_notices;
    QList<bool> m_expanded;
    /// Measured heights at `m_measuredWidth`; 0 for a card not measured.
    QList<int> m_heights;
    int m_measuredWidth = 0;
    /// A closed card's height without its picture, from the last card measured closed.
    int m_headingHeight = 0;
    QMap<int, NoticeCard*> m_built;
    /// From the theme: the list's padding, the gap between cards and a title line's height.
    int m_pad = 0;
    int m_gap = 0;
    int m_titleLine = 0;
    bool m_syncing = false;
    bool m_syncQueued = false;
};

}  // namespace veskar
