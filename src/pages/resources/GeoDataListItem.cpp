/*
 * Shows one geo-data file as a list row and runs its two actions, changing the address and
 * downloading the file again. What the row shows hangs on the address: a change in the core
 * settings reaches followAddress, which rebuilds the subtitle, and that in turn reads the file
 * information and applies the theme. The edit chip only writes the new address into the settings,
 * so the row learns of it the same way as of a change made elsewhere. Both actions are coroutines
 * that can outlast the row, so they check a guarded pointer after waiting.
 */
#include "pages/resources/GeoDataListItem.h"

#include "control/StateProviders.h"
#include "l10n/AppLocalizations.h"
#include "l10n/DateTimeExtension.h"
#include "model/FailureText.h"
#include "pages/resources/ResourcesActions.h"
#include "pages/resources/ResourcesContext.h"
#include "pages/resources/UpdateGeoUrlFormDialog.h"
#include "platform/Clock.h"
#include "widgets/ColorExtension.h"
#include "widgets/CommonChip.h"
#include "widgets/FlowLayout.h"
#include "widgets/PlainLabel.h"
#include "widgets/ProgressSpinner.h"
#include "widgets/ScreenServices.h"

#include <QVBoxLayout>

namespace veskar {
namespace {

// The trailing box and the inset of its spinner.
constexpr int kTrailingBox = 48;
constexpr int kSpinnerInset = 8;
// The height of the file information line.
constexpr int kFileLineHeight = 24;
// The space between wrapped lines of chips.
constexpr int kChipLineSpacing = 6;

}  // namespace

// The base class is initialised before the members, so it reads item.label before item is moved
// into m_item. From then on only m_item may be used.
GeoDataListItem::GeoDataListItem(const ResourcesContext& context, ResourcesRules::GeoItem item, QWidget* parent)
    : ListItem(item.label, parent), m_context(context), m_item(std::move(item))
{
    setObjectName(m_item.key + QStringLiteral("Row"));
    const ThemeTokens& tokens = theme().tokens();
    setPadding(QMargins(tokens.spacing.l, tokens.spacing.xs, tokens.spacing.l, tokens.spacing.xs));
    setTitleAlignment(Qt::AlignVCenter);
    auto* trailing = new QWidget;
    trailing->setFixedSize(kTrailingBox, kTrailingBox);
    m_spinner = new ProgressSpinner(trailing);
    m_spinner->setObjectName(QStringLiteral("updatingSpinner"));
    // The spinner is centred in the box: 48 less an inset of 8 on both sides leaves 32 by 32. The
    // box keeps its fixed size while the spinner is hidden.
    m_spinner->setGeometry(kSpinnerInset, kSpinnerInset, kTrailingBox - 2 * kSpinnerInset,
        kTrailingBox - 2 * kSpinnerInset);
    m_spinner->hide();
    setTrailing(trailing);
    connect(&m_context.providers.patchClashConfig, &Watchable::changed, this, &GeoDataListItem::followAddress);
    followAddress();
    // A row without an address has returned early from followAddress, so its theme is applied
    // here.
    applyTheme();
}

void GeoDataListItem::followAddress()
{
    const std::optional<QString> address =
        ResourcesRules::addressOf(m_context.providers.patchClashConfig.value().geoXUrl, m_item.key);
    // The signal tells of a change anywhere in the core settings, so an unchanged address keeps
    // the present widgets. A row that had no address and still has none also stops here, as there
    // is no line to build.
    if (address == m_address && (m_fileLine || !address)) {
        return;
    }
    m_address = address;
    rebuildSubtitle();
}

void GeoDataListItem::rebuildSubtitle()
{
    // The row keeps a replaced part hidden: the old subtitle goes once it is out.
    if (m_subtitle) {
        m_subtitle->deleteLater();
    }
    if (!m_address) {
        setSubtitleWidget(nullptr);
        return;
    }
    const ThemeTokens& tokens = theme().tokens();
    // The lines and the chips start on the side the row's direction starts from, whatever
    // direction their own texts read in (sizes and addresses are Latin in every language).
    const bool fromRight = isRightToLeft();
    // Qt swaps left and right by itself in a right-to-left layout unless AlignAbsolute is set,
    // which would turn the side chosen here round again.
    const Qt::Alignment start = Qt::AlignAbsolute | (fromRight ? Qt::AlignRight : Qt::AlignLeft);
    auto* subtitle = new QWidget;
    auto* column = new QVBoxLayout(subtitle);
    column->setContentsMargins(0, tokens.spacing.xs, 0, 0);
    column->setSpacing(0);
    m_fileLine = new PlainLabel;
    m_fileLine->setObjectName(QStringLiteral("fileInfo"));
    m_fileLine->setFixedHeight(kFileLineHeight);
    m_fileLine->setAlignment(start | Qt::AlignVCenter);
    column->addWidget(m_fileLine);
    m_addressLine = new PlainLabel(*m_address);
    m_addressLine->setObjectName(QStringLiteral("address"));
    m_addressLine->setWordWrap(true);
    m_addressLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_addressLine->setAlignment(start | Qt::AlignTop);
    column->addWidget(m_addressLine);
    column->addSpacing(tokens.spacing.s);
    auto* chips = new QWidget;
    auto* flow = new FlowLayout(chips, tokens.spacing.m, kChipLineSpacing);
    m_edit = new CommonChip(appLocalizations().edit(), ChipType::action, QStringLiteral("edit"));
    m_edit->setObjectName(QStringLiteral("editChip"));
    m_sync = new CommonChip(appLocalizations().sync(), ChipType::action, QStringLiteral("sync"));
    m_sync->setObjectName(QStringLiteral("syncChip"));
    // The flow places its chips from the left: from the right, the first chip is added last.
    flow->setAlignment(fromRight ? Qt::AlignRight : Qt::AlignLeft);
    // From the right, sync is added first and edit second, which leaves edit rightmost, where
    // reading starts.
    flow->addWidget(fromRight ? m_sync : m_edit);
    flow->addWidget(fromRight ? m_edit : m_sync);
    column->addWidget(chips);
    connect(m_edit, &CommonChip::clicked, this, &GeoDataListItem::updateUrl);
    connect(m_sync, &CommonChip::clicked, this, &GeoDataListItem::updateGeoData);
    setSubtitleWidget(subtitle);
    m_subtitle = subtitle;
    // Both calls need the new labels in place: they were made without file text, font or colour.
    readFileInfo();
    applyTheme();
}

void GeoDataListItem::readFileInfo()
{
    if (!m_fileLine) {
        return;
    }
    const std::optional<FileInfo> info = m_context.actions.fileInfo(m_item.fileName);
    const ResourcesRules::FileView view = ResourcesRules::fileView(info);
    if (view.missing) {
        // A file that is missing or cannot be read.
        m_fileLine->setText(appLocalizations().noFile());
        return;
    }
    // Reading info is allowed here because fileView reports missing exactly when info is empty.
    m_fileLine->setText(view.size + QStringLiteral("  \u00B7  ") +
        DateTimeExtension::lastUpdateTimeDesc(info->lastModified, m_context.services.clock().now(),
            appLocalizations()));
}

void GeoDataListItem::showUpdating()
{
    m_spinner->setVisible(m_updating);
}

// The references to the actions and services are taken before the wait, because the row may be
// deleted during it and its members must not be touched then. The context's objects outlive the
// page, so these references stay valid.
QCoro::Task<> GeoDataListItem::updateGeoData()
{
    QPointer<GeoDataListItem> self(this);
    ResourcesActions& actions = m_context.actions;
    ScreenServices& services = m_context.services;
    const UpdateGeoDataParams params{m_item.label, m_item.fileName};
    m_updating = true;
    showUpdating();
    std::optional<QString> failure;
    try {
        auto updating = actions.updateGeoData(params);
        const QString answer = co_await std::move(updating);
        failure = ResourcesRules::updateFailure(answer);
    } catch (const std::exception&) {
        // A core that does not answer in time has not updated the file.
        failure = FailureText::of(std::current_exception(), QString());
    }
    if (self) {
        m_updating = false;
        showUpdating();
        // The file is read again after a failure too, so the line shows what is on disk now.
        readFileInfo();
    }
    if (failure) {
        // A failure is reported even when the row is gone; self.data() is null in that case.
        services.showMessage(self.data(), appLocalizations().tip(), *failure);
    }
}

// Asks for a new address and stores it if it is valid. The answer is compared with the address the
// dialog opened with, not with the one in the settings when it closes.
QCoro::Task<> GeoDataListItem::updateUrl()
{
    QPointer<GeoDataListItem> self(this);
    if (!m_address) {
        co_return;
    }
    const QString shown = *m_address;
    const ResourcesRules::GeoItem item = m_item;
    StateProviders& providers = m_context.providers;
    const std::optional<QString> defaultAddress = ResourcesRules::addressOf(GeoXUrl(), item.key);
    auto asking = UpdateGeoUrlFormDialog::ask(this, item.label, shown, defaultAddress);
    const std::optional<QString> answer = co_await std::move(asking);
    // An answer that arrives after the row was deleted or hidden is dropped, with neither a
    // message nor a change.
    if (!self || !self->isVisible()) {
        co_return;
    }
    switch (ResourcesRules::addressChange(shown, answer)) {
    case ResourcesRules::AddressChange::nothing:
        break;
    case ResourcesRules::AddressChange::invalid:
        m_context.services.showMessage(this, item.label, QString::fromLatin1(ResourcesRules::kInvalidUrl));
        break;
    case ResourcesRules::AddressChange::store: {
        // The settings are read after the dialog has closed, so changes made to them while it was
        // open are kept and only this key's address is replaced.
        ClashConfig patch = providers.patchClashConfig.value();
        patch.geoXUrl = ResourcesRules::withAddress(patch.geoXUrl, item.key, *answer);
        providers.patchClashConfig.set(patch);
        break;
    }
    }
}

void GeoDataListItem::retranslate()
{
    ListItem::retranslate();
    if (m_edit) {
        m_edit->setText(appLocalizations().edit());
        m_sync->setText(appLocalizations().sync());
    }
    // The file line holds translated text as well, so it is composed anew.
    readFileInfo();
}

void GeoDataListItem::changeEvent(QEvent* event)
{
    ListItem::changeEvent(event);
    // The alignment and the order of the chips are fixed when the subtitle is built, so a new
    // direction needs a rebuild.
    if (event->type() == QEvent::LayoutDirectionChange && m_address) {
        rebuildSubtitle();
    }
}

void GeoDataListItem::applyTheme()
{
    ListItem::applyTheme();
    const Theme& t = theme();
    if (m_fileLine) {
        m_fileLine->setFont(t.font(t.textTheme().bodyMedium));
        ColorExtension::setTextColour(m_fileLine, t.colorScheme().onSurfaceVariant);
    }
    if (m_addressLine) {
        m_addressLine->setFont(t.font(t.textTheme().bodyMedium));
        ColorExtension::setTextColour(m_addressLine, ColorExtension::toLighter(t.colorScheme().onSurface));
    }
}

}  // namespace veskar
