#include "pages/profiles/ProfileItem.h"

#include "l10n/AppLocalizations.h"
#include "l10n/DateTimeExtension.h"
#include "model/DisplayFormat.h"
#include "pages/profiles/EditProfilePage.h"
#include "pages/profiles/ProfilesActions.h"
#include "pages/profiles/ProfilesContext.h"
#include "pages/profiles/ProfilesRules.h"
#include "pages/profiles/ProfilesSync.h"
#include "widgets/ColorExtension.h"
#include "widgets/CommonPopupBox.h"
#include "widgets/CommonPopupMenu.h"
#include "widgets/CommonScaffold.h"
#include "widgets/FadeBox.h"
#include "widgets/IconButton.h"
#include "widgets/PlainLabel.h"
#include "widgets/ProgressSpinner.h"
#include "widgets/Theme.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

namespace veskar {

namespace {
// The box of the menu button and of the spinner standing in for it.
constexpr int kTrailingBox = 40;
// The background hint's alpha over the on-surface-variant colour.
constexpr int kHintAlpha = 166;
// The use bar's height.
constexpr int kBarHeight = 6;
}  // namespace

ProfileItem::ProfileItem(const ProfilesContext& context, const Profile& profile, QWidget* parent)
    : CommonCard(nullptr, parent), m_context(context), m_profile(profile), m_name(new PlainLabel), m_usage(new QWidget),
      m_bar(new QProgressBar), m_usageText(new PlainLabel), m_lastUpdate(new PlainLabel), m_hint(new PlainLabel),
      m_trailing(new FadeBox)
{
    setObjectName(QStringLiteral("profileItem_") + profile.id);
    setType(CommonCardType::filled);
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    m_name->setObjectName(QStringLiteral("profileName"));
    column->addWidget(m_name);
    column->addSpacing(theme().tokens().spacing.s);
    auto* usage = new QVBoxLayout(m_usage);
    usage->setContentsMargins(0, 0, 0, 0);
    usage->setSpacing(theme().tokens().spacing.s);
    m_bar->setObjectName(QStringLiteral("usageBar"));
    m_bar->setTextVisible(false);
    m_bar->setRange(0, 1000);
    m_bar->setFixedHeight(kBarHeight);
    usage->addWidget(m_bar);
    m_usageText->setObjectName(QStringLiteral("usageText"));
    usage->addWidget(m_usageText);
    usage->addSpacing(theme().tokens().spacing.xs);
    column->addWidget(m_usage);
    m_lastUpdate->setObjectName(QStringLiteral("lastUpdate"));
    column->addWidget(m_lastUpdate);
    m_hint->setObjectName(QStringLiteral("backgroundHint"));
    column->addSpacing(theme().tokens().spacing.xs);
    column->addWidget(m_hint);
    row->addLayout(column, 1);
    m_trailing->setFixedSize(kTrailingBox, kTrailingBox);
    row->addWidget(m_trailing, 0, Qt::AlignVCenter);
    setChild(body);
    connect(this, &QAbstractButton::clicked, this, [this] { emit picked(m_profile.id); });
    connect(&context.sync, &ProfilesSync::changed, this, [this] { refresh(); });
    m_showsSpinner = profile.isUpdating;
    showTrailing();
    applyTheme();
}

void ProfileItem::showTrailing()
{
    // A profile being updated shows the spinner in place of its menu.
    if (m_showsSpinner) {
        auto* spinner = new ProgressSpinner;
        spinner->setObjectName(QStringLiteral("profileUpdating"));
        m_trailing->setChild(spinner, QStringLiteral("spinner"));
    } else {
        m_trailing->setChild(makeMenuButton(), QStringLiteral("menu"));
    }
}

QWidget* ProfileItem::makeMenuButton()
{
    auto* button = new IconButton(QStringLiteral("more"));
    button->setObjectName(QStringLiteral("profileMenuButton"));
    QPointer<ProfileItem> self(this);
    auto* box = new CommonPopupBox(button, [self]() -> CommonPopupMenu* {
        if (!self) {
            return nullptr;
        }
        const AppLocalizations& texts = appLocalizations();
        QList<ActionItemData> items;
        for (const ProfilesRules::CardMenuEntry entry : ProfilesRules::cardMenu(self->m_profile)) {
            ActionItemData item;
            item.onPressed = [self, entry] {
                if (self) {
                    self->run(entry);
                }
            };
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
        return menu;
    });
    connect(button, &IconButton::clicked, box, [box] { box->pop(); });
    return box;
}

void ProfileItem::run(ProfilesRules::CardMenuEntry entry)
{
    switch (entry) {
    case ProfilesRules::CardMenuEntry::edit:
        edit();
        break;
    case ProfilesRules::CardMenuEntry::sync:
        sync();
        break;
    case ProfilesRules::CardMenuEntry::exportFile:
        exportFile();
        break;
    case ProfilesRules::CardMenuEntry::remove:
        remove();
        break;
    }
}

void ProfileItem::setProfile(const Profile& profile)
{
    m_profile = profile;
    refresh();
}

void ProfileItem::setCurrentProfileId(const std::optional<QString>& id)
{
    setSelected(id == m_profile.id);
}

void ProfileItem::applyTheme()
{
    CommonCard::applyTheme();
    const Theme& t = theme();
    m_name->setFont(t.font(t.textTheme().titleMedium));
    m_usageText->setFont(t.font(t.textTheme().labelMedium.toLight()));
    m_lastUpdate->setFont(t.font(t.textTheme().labelMedium.toLight()));
    m_hint->setFont(t.font(t.textTheme().labelSmall));
    refresh();
}

void ProfileItem::refresh()
{
    const Theme& t = theme();
    const ColorScheme& s = t.colorScheme();
    const AppLocalizations& texts = appLocalizations();
    m_name->setText(ProfilesRules::displayName(m_profile));
    std::optional<ProfilesRules::SubscriptionInfoView> usage;
    if (m_profile.type() == ProfileType::url && m_profile.subscriptionInfo) {
        const SubscriptionInfo& info = *m_profile.subscriptionInfo;
        usage = ProfilesRules::subscriptionInfoView(info,
            DisplayFormat::formatEpochSeconds(info.expire, DateTimePattern::date), texts.infiniteTime());
    }
    m_usage->setVisible(usage.has_value());
    if (usage) {
        m_bar->setValue(qRound(usage->fraction * 1000));
        m_usageText->setText(usage->text);
        ColorExtension::setTextColour(m_usageText, ColorExtension::toLight(s.onSurface));
    }
    m_lastUpdate->setText(m_profile.lastUpdateDate
            ? DateTimeExtension::lastUpdateTimeDesc(m_profile.lastUpdateDate->dateTime, m_context.actions.now(), texts)
            : QString());
    ColorExtension::setTextColour(m_lastUpdate, ColorExtension::toLight(s.onSurface));
    const bool hint = ProfilesRules::backgroundHint(m_profile, m_context.sync.value());
    m_hint->setVisible(hint);
    m_hint->setText(texts.backgroundUpdating());
    QColor hintColour = s.onSurfaceVariant;
    hintColour.setAlpha(kHintAlpha);
    ColorExtension::setTextColour(m_hint, hintColour);
    if (m_profile.isUpdating != m_showsSpinner) {
        m_showsSpinner = m_profile.isUpdating;
        showTrailing();
    }
}

void ProfileItem::edit()
{
    const AppLocalizations& texts = appLocalizations();
    EditProfilePage::open(m_context, this, m_profile, texts.edit() + texts.profile());
}

QCoro::Task<void> ProfileItem::sync()
{
    const Profile profile = m_profile;
    if (profile.url.isEmpty()) {
        co_return;
    }
    ProfilesActions& actions = m_context.actions;
    actions.setProfile(profile.copyWith({.isUpdating = true}));
    try {
        auto updating = actions.updateProfile(profile);
        co_await std::move(updating);
    } catch (const std::exception& e) {
        // The controller clears the mark on its own paths; a failure before it ran leaves it set.
        actions.setProfile(profile.copyWith({.isUpdating = false}));
        actions.showMessage(appLocalizations().tip(), QString::fromUtf8(e.what()));
    }
}

QCoro::Task<void> ProfileItem::exportFile()
{
    QPointer<ProfileItem> self(this);
    QPointer<CommonScaffold> scaffold = CommonScaffold::of(this);
    if (!scaffold) {
        co_return;
    }
    const Profile profile = m_profile;
    ProfilesActions& actions = m_context.actions;
    auto run = [&actions, profile]() -> QCoro::Task<bool> {
        auto reading = actions.readFile(profile.id);
        const std::optional<QByteArray> bytes = co_await std::move(reading);
        if (!bytes) {
            // Exporting an empty stand-in would report a success that holds nothing.
            throw std::runtime_error("The profile's file does not exist.");
        }
        auto exporting = actions.exportFile(ProfilesRules::displayName(profile), *bytes);
        co_return co_await std::move(exporting);
    };
    auto task = run();
    auto loading = scaffold->loadingRun(std::move(task), appLocalizations().tip());
    const std::optional<bool> saved = co_await std::move(loading);
    if (!self) {
        co_return;
    }
    if (saved == true) {
        actions.showNotifier(appLocalizations().exportSuccess());
    }
}

QCoro::Task<void> ProfileItem::remove()
{
    const QString id = m_profile.id;
    ProfilesActions& actions = m_context.actions;
    const AppLocalizations& texts = appLocalizations();
    auto asking = actions.confirm(texts.tip(), texts.deleteProfileTip());
    const bool confirmed = co_await std::move(asking);
    if (!confirmed) {
        co_return;
    }
    auto deleting = actions.deleteProfile(id);
    co_await std::move(deleting);
}

}  // namespace veskar
