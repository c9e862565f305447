#include "pages/profiles/ProfilesPage.h"

#include "l10n/AppLocalizations.h"
#include "pages/profiles/AddProfileSheet.h"
#include "pages/profiles/ProfileItem.h"
#include "pages/profiles/ProfilesActions.h"
#include "pages/profiles/ProfilesRules.h"
#include "pages/profiles/ReorderProfiles.h"
#include "state/StateProviders.h"
#include "state/StateSelectors.h"
#include "widgets/Grid.h"
#include "widgets/GridItem.h"
#include "widgets/IconButton.h"
#include "widgets/NullStatus.h"
#include "widgets/Route.h"
#include "widgets/Sheets.h"
#include "widgets/Theme.h"

#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace veskar {

namespace {
// Room below the grid for the floating button.
constexpr int kFabRoom = 88;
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
      m_stack(new QStackedLayout(this)), m_empty(new NullStatus), m_scroll(new QScrollArea), m_grid(new Grid(1))
{
    setObjectName(QStringLiteral("profilesPage"));
    m_empty->setObjectName(QStringLiteral("profilesEmpty"));
    m_scroll->setObjectName(QStringLiteral("profilesScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->addWidget(m_grid);
    column->addStretch(1);
    m_scroll->setWidget(holder);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_scroll);
    m_grid->setObjectName(QStringLiteral("profilesGrid"));
    connect(&context.selectors.profilesSelectorState, &Watchable::changed, this, [this] { refresh(); });
    connect(m_isCurrent.get(), &Watchable::changed, this, [this] {
        if (m_isCurrent->value()) {
            initPageState(this);
        }
    });
    if (m_isCurrent->value()) {
        initPageState(this);
    }
    applyTheme();
}

ProfilesPage::~ProfilesPage() = default;

QList<QWidget*> ProfilesPage::actions()
{
    QPointer<ProfilesPage> self(this);
    auto* sync = new IconButton(QStringLiteral("profile-sync"));
    sync->setObjectName(QStringLiteral("updateAllProfiles"));
    sync->setEnabled(!m_updatingAll);
    connect(sync, &IconButton::clicked, sync, [self] {
        if (self) {
            self->updateProfiles();
        }
    });
    m_syncButton = sync;
    auto* sort = new IconButton(QStringLiteral("profile-sort"));
    sort->setObjectName(QStringLiteral("sortProfiles"));
    sort->setIconSize(kSortIconSize);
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

void ProfilesPage::applyTheme()
{
    const ThemeTokens& tokens = theme().tokens();
    m_grid->setMainAxisSpacing(tokens.spacing.l);
    m_grid->setCrossAxisSpacing(tokens.spacing.l);
    m_scroll->widget()->layout()->setContentsMargins(tokens.spacing.l, tokens.spacing.l, tokens.spacing.l, kFabRoom);
    m_empty->setLabel(appLocalizations().nullProfileDesc());
    refresh();
}

void ProfilesPage::refresh()
{
    const ProfilesSelectorState state = m_context.selectors.profilesSelectorState.value();
    m_stack->setCurrentWidget(state.profiles.isEmpty() ? static_cast<QWidget*>(m_empty) : m_scroll);
    m_grid->setCrossAxisCount(std::max(1, state.columns));
    QStringList order;
    for (const Profile& profile : state.profiles) {
        order.append(profile.id);
    }
    if (order != m_order) {
        // The cards are kept by id; only the grid's order is laid out again.
        while (m_grid->count() > 0) {
            GridItem* item = m_grid->takeItem(0);
            item->setParent(nullptr);
            ProfileItem* card = item->findChild<ProfileItem*>(QString(), Qt::FindDirectChildrenOnly);
            if (card && !order.contains(card->profile().id)) {
                m_cards.remove(card->profile().id);
            }
            if (!card || !order.contains(card->profile().id)) {
                delete item;
            } else {
                card->setParent(nullptr);
                delete item;
            }
        }
        for (const Profile& profile : state.profiles) {
            ProfileItem* card = m_cards.value(profile.id);
            if (!card) {
                card = new ProfileItem(m_context, profile);
                connect(card, &ProfileItem::picked, this,
                    [this](const QString& id) { m_context.actions.setCurrentProfileId(id); });
                m_cards.insert(profile.id, card);
            }
            m_grid->addItem(new GridItem(card));
        }
        m_order = order;
    }
    for (const Profile& profile : state.profiles) {
        ProfileItem* card = m_cards.value(profile.id);
        if (!(card->profile() == profile)) {
            card->setProfile(profile);
        }
        card->setCurrentProfileId(state.currentProfileId);
    }
}

QCoro::Task<void> ProfilesPage::updateProfiles()
{
    if (m_updatingAll) {
        co_return;
    }
    QPointer<ProfilesPage> self(this);
    m_updatingAll = true;
    if (m_syncButton) {
        m_syncButton->setEnabled(false);
    }
    ProfilesActions& actions = m_context.actions;
    const QList<Profile> targets = ProfilesRules::updateAllTargets(m_context.providers.profiles.value());
    QString errors;
    for (const Profile& profile : targets) {
        actions.setProfile(profile.copyWith({.isUpdating = true}));
        try {
            auto updating = actions.updateProfile(profile);
            co_await std::move(updating);
        } catch (const std::exception& e) {
            errors += ProfilesRules::failureLine(profile, QString::fromUtf8(e.what()));
            actions.setProfile(profile.copyWith({.isUpdating = false}));
        }
    }
    if (!errors.isEmpty()) {
        actions.showMessage(appLocalizations().tip(), errors);
    }
    if (!self) {
        co_return;
    }
    m_updatingAll = false;
    if (m_syncButton) {
        m_syncButton->setEnabled(true);
    }
}

QCoro::Task<void> ProfilesPage::showReorder()
{
    auto* body = new ReorderProfiles(m_context.providers.profiles.value());
    body->setFixedHeight(kReorderHeight);
    ProfilesActions& actions = m_context.actions;
    auto showing = Sheets::showSheet(this, body, appLocalizations().profilesSort());
    const std::optional<QVariant> result = co_await std::move(showing);
    if (result && result->canConvert<QList<Profile>>()) {
        actions.setProfiles(result->value<QList<Profile>>());
    }
}

void ProfilesPage::showAddSheet()
{
    const AppLocalizations& texts = appLocalizations();
    Sheets::showExtendPage(this, new AddProfileSheet(m_context), texts.add() + texts.profile());
}

}  // namespace veskar
