#pragma once

#include "control/Selector.h"
#include "pages/profiles/ProfilesContext.h"
#include "widgets/PageMixin.h"
#include "widgets/Themed.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <memory>

class QStackedLayout;

namespace veskar {

class IconButton;
class NullStatus;
class ProfileItem;
class ProfilesListView;

/// Every profile as a card in columns that follow the view width, or the empty text.
/// While it is the current page of the home navigation it puts into the scaffold the update-all
/// action (off while a pass runs), the reorder sheet's action and the add button.
class ProfilesPage : public Themed<QWidget>, public PageMixin {
    Q_OBJECT
public:
    explicit ProfilesPage(const ProfilesContext& context, QWidget* parent = nullptr);
    ~ProfilesPage() override;

    QList<QWidget*> actions() override;
    QWidget* floatingActionButton() override;

    /// Refreshes every profile with an address, one after the other; the failures are shown
    /// together at the end. Nothing starts while a pass runs.
    QCoro::Task<void> updateProfiles();
    bool isUpdatingAll() const { return m_updatingAll; }
    /// The reorder sheet; the new order is stored on its confirm button only.
    QCoro::Task<void> showReorder();
    /// The add sheet.
    void showAddSheet();

    /// The card of a profile in the list, or none.
    ProfileItem* card(const QString& id) const { return m_cards.value(id); }
    ProfilesListView& list() const { return *m_list; }
    /// Opens a card's menu beside `anchor` (in the list's viewport).
    void showMenu(const QString& id, const QRect& anchor);

protected:
    void applyTheme() override;
    void retranslate() override;

private:
    void refresh();

    const ProfilesContext& m_context;
    std::shared_ptr<Selector<bool>> m_isCurrent;
    QStackedLayout* m_stack;
    NullStatus* m_empty;
    ProfilesListView* m_list;
    QMap<QString, ProfileItem*> m_cards;
    bool m_updatingAll = false;
    QPointer<IconButton> m_syncButton;
};

}  // namespace veskar
