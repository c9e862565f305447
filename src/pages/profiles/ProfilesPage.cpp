/*
 * Keeps a list of profile cards in step with the application's state and carries out what the user
 * asks of them. A change in the selected state or the synchronisation leads to refresh(), which
 * works out the painted values anew and keeps one ProfileItem for each profile id. The list view
 * paints and reports presses by id; the items hold the profiles and run the menu entries. Changes
 * to profiles go out through the context's actions. The update pass and the reorder sheet are
 * coroutines that can outlast the page, so they take what they need from it before they wait.
 */
#include "pages/profiles/ProfilesPage.h"
#include "model/FailureText.h"

#include "control/StateProviders.h"
#include "control/StateSelectors.h"
#include "l10n/AppLocalizations.h"
#include "pages/profiles/AddProfileSheet.h"
#include "pages/profiles/ProfileItem.h"
#include "pages/profiles/ProfilesActions.h"
#include "pages/profiles/ProfilesListView.h"
#include "pages/profiles/ProfilesRules.h"
#include "pages/profiles/ReorderProfiles.h"
#include "panel/ProfilesSync.h"
#include "widgets/CommonPopupMenu.h"
#include "widgets/IconButton.h"
#include "widgets/Navigator.h"
#include "widgets/NullStatus.h"
#include "widgets/Route.h"
#include "widgets/ScreenServices.h"
#include "widgets/Sheets.h"
#include "widgets/Theme.h"

#include <QStackedLayout>

namespace veskar {

namespace {
// The sort icon is drawn a little larger than the other actions.
constexpr int kSortIconSize = 26;
// The floating add button's box.
constexpr int kFabSize = 56;
// The reorder sheet's height.
constexpr int kReorderHeight = 400;
}  // namespace

ProfilesPage::ProfilesPage(const ProfilesContext& context, QWidget* parent)
    : Themed<QWidget>(parent), m_context(context),
      m_isCurrent(context.selectors.isCurrentPage.get(StateSelectors::PageQuery{PageLabel::profiles, nullptr})),
      m_stack(new QStackedLayout(this)), m_empty(new NullStatus), m_list(new ProfilesListView)
{
    setObjectName(QStringLiteral("profilesPage"));
    m_empty->setObjectName(QStringLiteral("profilesEmpty"));
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_list);
    connect(m_list, &ProfilesListView::picked, this,
        [this](const QString& id) { m_context.actions.setCurrentProfileId(id); });
    connect(m_list, &ProfilesListView::menuRequested, this, &ProfilesPage::showMenu);
    connect(&context.selectors.profilesSelectorState, &Watchable::changed, this, [this] { refresh(); });
    connect(&context.sync, &ProfilesSync::changed, this, [this] { refresh(); });
    connect(m_isCurrent.get(), &Watchable::changed, this, [this] {
        if (m_isCurrent->value()) {
            initPageState(this);
        }
    });
    // The signal reports later changes only, so a page that is already current when it is built is
    // set up here.
    if (m_isCurrent->value()) {
        initPageState(this);
    }
    // First fill of the widgets: applyTheme() ends in refresh(), so the list has its cards before
    // the constructor returns.
    retranslate();
    applyTheme();
}

ProfilesPage::~ProfilesPage() = default;

// Builds a new pair of buttons on each call and returns them without a parent. They can outlive
// the page, hence the guarded pointer in the handlers; each button is also the context of its own
// connection, which ends with it.
QList<QWidget*> ProfilesPage::actions()
{
    QPointer<ProfilesPage> self(this);
    auto* sync = new IconButton(QStringLiteral("profile-sync"));
    sync->setObjectName(QStringLiteral("updateAllProfiles"));
    sync->setToolTipText([] { return appLocalizations().updateAllProfiles(); });
    // A button built in the middle of a pass starts switched off; updateProfiles() switches it on
    // again when the pass ends.
    sync->setEnabled(!m_updatingAll);
    connect(sync, &IconButton::clicked, sync, [self] {
        if (self) {
            // The returned task is dropped: a QCoro task starts at once and runs on without its
            // handle.
            self->updateProfiles();
        }
    });
    // Only the newest button is remembered. The pointer turns null when that button is deleted, so
    // a pass has to test it before use.
    m_syncButton = sync;
    auto* sort = new IconButton(QStringLiteral("profile-sort"));
    sort->setObjectName(QStringLiteral("sortProfiles"));
    sort->setIconSize(kSortIconSize);
    sort->setToolTipText([] { return appLocalizations().profilesSort(); });
    connect(sort, &IconButton::clicked, sort, [self] {
        if (self) {
            self->showReorder();
        }
    });
    return {sync, sort};
}

QWidget* ProfilesPage::floatingActionButton()
{
    auto* add = new IconButton(QStringLiteral("add"));
    add->setObjectName(QStringLiteral("addProfile"));
    add->setFilled(true);
    add->setBoxSize(kFabSize);
    QPointer<ProfilesPage> self(this);
    connect(add, &QAbstractButton::clicked, add, [self] {
        if (self) {
            self->showAddSheet();
        }
    });
    return add;
}

void ProfilesPage::retranslate()
{
    m_list->setAccessibleName(appLocalizations().lookupKey(QStringLiteral("profiles")));
}

// The card values hold localized texts as well, so refresh() builds them again with the texts in
// force now.
void ProfilesPage::applyTheme()
{
    m_empty->setLabel(appLocalizations().nullProfileDesc());
    refresh();
}

// Matches the items to the state by id. With items for A and C and a state of A and B, A gets its
// new profile, B gets a new item and C is dropped. Reusing A's item keeps the guarded pointer of
// an open menu valid.
void ProfilesPage::refresh()
{
    const ProfilesSelectorState state = m_context.selectors.profilesSelectorState.value();
    m_stack->setCurrentWidget(state.profiles.isEmpty() ? static_cast<QWidget*>(m_empty) : m_list);
    const AppLocalizations& texts = appLocalizations();
    // The hash has no order of its own, so the ids carry the order of the cards.
    QList<QString> ids;
    ids.reserve(state.profiles.size());
    QHash<QString, ProfileCardPainter::Card> cards;
    cards.reserve(state.profiles.size());
    for (const Profile& profile : state.profiles) {
        ids.append(profile.id);
        cards.insert(profile.id, ProfileItem::view(m_context, profile, state.currentProfileId, texts));
        ProfileItem* card = m_cards.value(profile.id);
        if (!card) {
            m_cards.insert(profile.id, new ProfileItem(m_context, profile, m_list));
        } else {
            card->setProfile(profile);
        }
    }
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (!cards.contains(it.key())) {
            // Later: the card's own deletion may be what removed its profile.
            (*it)->deleteLater();
            // Taken out of the map at once, though the object lives until the event loop runs, so
            // showMenu() can no longer find it. erase() returns the next entry, which is why only
            // the other branch steps on.
            it = m_cards.erase(it);
        } else {
            ++it;
        }
    }
    m_list->setCards(ids, cards, state.columns);
}

void ProfilesPage::showMenu(const QString& id, const QRect& anchor)
{
    ProfileItem* card = m_cards.value(id);
    Navigator* navigator = Navigator::of(this);
    if (!card || !navigator) {
        return;
    }
    const AppLocalizations& texts = appLocalizations();
    // A refresh can remove the card while its menu is open; the entry then does nothing.
    QPointer<ProfileItem> target(card);
    QList<ActionItemData> items;
    for (const ProfilesRules::CardMenuEntry entry : ProfilesRules::cardMenu(card->profile())) {
        ActionItemData item;
        item.onPressed = [target, entry] {
            if (target) {
                target->run(entry);
            }
        };
        // There is no default: an entry added to CardMenuEntry needs a case here, or its item
        // appears without label and icon.
        switch (entry) {
        case ProfilesRules::CardMenuEntry::edit:
            item.label = texts.edit();
            item.icon = QStringLiteral("profile-edit");
            break;
        case ProfilesRules::CardMenuEntry::sync:
            item.label = texts.sync();
            item.icon = QStringLiteral("profile-sync");
            break;
        case ProfilesRules::CardMenuEntry::exportFile:
            item.label = texts.exportFile();
            item.icon = QStringLiteral("file-copy");
            break;
        case ProfilesRules::CardMenuEntry::remove:
            item.label = texts.delete_();
            item.icon = QStringLiteral("delete");
            item.iconSize = 20;
            item.type = ActionType::danger;
            break;
        }
        items.append(item);
    }
    auto* menu = new CommonPopupMenu(items);
    menu->setObjectName(QStringLiteral("profileMenu"));
    auto* route = new Route(RouteKind::popup, menu);
    route->setBarrierColor(QColor(0, 0, 0, 0));
    // The anchor is in viewport coordinates and the route wants the navigator's. With the viewport
    // at (10, 60) in the navigator, an anchor corner at (300, 40) becomes (310, 100). mapTo()
    // needs the navigator to be an ancestor of the viewport.
    route->setAnchor(m_list->viewport()->mapTo(navigator, anchor.topLeft()));
    navigator->open(route);
}

QCoro::Task<void> ProfilesPage::updateProfiles()
{
    if (m_updatingAll) {
        co_return;
    }
    QPointer<ProfilesPage> self(this);
    // Set before the first wait, so a second click during the pass ends at the test above.
    m_updatingAll = true;
    if (m_syncButton) {
        m_syncButton->setEnabled(false);
    }
    // Both references are taken now because the page, and with it m_context, may be gone after a
    // wait.
    ProfilesActions& actions = m_context.actions;
    ScreenServices& services = m_context.services;
    // A copy made at the start: profiles added or removed during the pass do not change what the
    // loop visits.
    const QList<Profile> targets = ProfilesRules::updateAllTargets(m_context.providers.profiles.value());
    QString errors;
    for (const Profile& profile : targets) {
        actions.setProfile(profile.copyWith({.isUpdating = true}));
        // A failure is noted and the loop goes on, so one bad profile does not stop those after
        // it. The failure text has to be made inside the handler, where current_exception() still
        // has the exception.
        try {
            auto updating = actions.updateProfile(profile);
            co_await std::move(updating);
        } catch (const std::exception&) {
            errors += ProfilesRules::failureLine(profile, FailureText::of(std::current_exception(), QString()));
            actions.setProfile(profile.copyWith({.isUpdating = false}));
        }
    }
    if (!errors.isEmpty()) {
        services.showMessage(self.data(), appLocalizations().tip(), errors,
            ScreenServices::MessageButtons::cancelAndConfirm);
    }
    // The lines below touch members, so they need the page to be there still.
    if (!self) {
        co_return;
    }
    m_updatingAll = false;
    // This may be another button than the one pressed, if actions() was called during the pass.
    if (m_syncButton) {
        m_syncButton->setEnabled(true);
    }
}

QCoro::Task<void> ProfilesPage::showReorder()
{
    auto* body = new ReorderProfiles(m_context.providers.profiles.value());
    body->setFixedHeight(kReorderHeight);
    // Taken before the wait: the page may be gone when the sheet closes, and nothing after the
    // wait uses it.
    ProfilesActions& actions = m_context.actions;
    auto showing = Sheets::showSheet(this, body, appLocalizations().profilesSort());
    const std::optional<QVariant> result = co_await std::move(showing);
    // The result holds a list only when the confirm button closed the sheet; otherwise the stored
    // order stays.
    if (result && result->canConvert<QList<Profile>>()) {
        actions.setProfiles(result->value<QList<Profile>>());
    }
}

void ProfilesPage::showAddSheet()
{
    const AppLocalizations& texts = appLocalizations();
    Sheets::showExtendPage(this, new AddProfileSheet(m_context), texts.joinWords(texts.add(), texts.profile()));
}

}  // namespace veskar
