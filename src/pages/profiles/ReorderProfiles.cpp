#include "pages/profiles/ReorderProfiles.h"

#include "l10n/AppLocalizations.h"
#include "pages/profiles/ProfilesRules.h"
#include "widgets/CommonDialog.h"
#include "widgets/Route.h"
#include "widgets/Theme.h"

#include <QAbstractItemModel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace veskar {

ReorderProfiles::ReorderProfiles(const QList<Profile>& profiles, QWidget* parent)
    : Themed<QWidget>(parent), m_profiles(profiles), m_list(new QListWidget)
{
    setObjectName(QStringLiteral("reorderProfiles"));
    const ThemeTokens& tokens = theme().tokens();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(tokens.spacing.m, 0, tokens.spacing.m, 0);
    m_list->setObjectName(QStringLiteral("reorderList"));
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setDefaultDropAction(Qt::MoveAction);
    m_list->setSpacing(tokens.spacing.xs);
    column->addWidget(m_list, 1);
    auto* confirm = new QPushButton(appLocalizations().confirm());
    confirm->setObjectName(QStringLiteral("reorderConfirm"));
    auto* buttonRow = new QVBoxLayout;
    buttonRow->setContentsMargins(tokens.spacing.xl, tokens.spacing.l, tokens.spacing.xl, tokens.spacing.l);
    buttonRow->addWidget(confirm);
    column->addLayout(buttonRow);
    // The list's own move only reports where a row went; the working copy follows it.
    connect(m_list->model(), &QAbstractItemModel::rowsMoved, this,
        [this](const QModelIndex&, int start, int, const QModelIndex&, int row) {
            m_profiles = ProfilesRules::dropped(m_profiles, start, row);
        });
    connect(confirm, &QPushButton::clicked, this, [this] {
        if (Route* route = Route::of(this)) {
            route->close(QVariant::fromValue(m_profiles));
        }
    });
    rebuild();
}

void ReorderProfiles::drop(int from, int to)
{
    m_profiles = ProfilesRules::dropped(m_profiles, from, to);
    rebuild();
}

void ReorderProfiles::rebuild()
{
    const QSignalBlocker block(m_list->model());
    m_list->clear();
    for (const Profile& profile : m_profiles) {
        auto* item = new QListWidgetItem(QIcon(), ProfilesRules::displayName(profile));
        item->setData(Qt::UserRole, profile.id);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        m_list->addItem(item);
    }
}

}  // namespace veskar
