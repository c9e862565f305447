/*
 * Shows one switch per row of the rules table and keeps the switches in step with the stored
 * settings. A toggle by the user is put to ApplicationRules::toggle and is either written to the
 * provider at once or, for log access, only after the password was accepted. The provider's change
 * signal leads to refresh, which reads the values back. Switches and table rows are matched by
 * index, so m_rows must keep the table's order.
 */
#include "pages/settings/ApplicationSettingsPage.h"

#include "control/StateProviders.h"
#include "l10n/AppLocalizations.h"
#include "pages/settings/SettingsActions.h"
#include "pages/settings/SettingsContext.h"
#include "widgets/ListSection.h"
#include "widgets/PageLayout.h"
#include "widgets/SwitchRow.h"

#include <QPointer>
#include <QScrollArea>

namespace veskar {
namespace {

void write(StateProviders& providers, const ApplicationRules::Row& row, bool on)
{
    // The new value is made from the setting the provider hands to the callback, not from a copy
    // the page read earlier.
    providers.appSetting.update([&row, on](const AppSettingProps& setting) -> std::optional<AppSettingProps> {
        return SettingRows::toggled(row, setting, on);
    });
}

}  // namespace

ApplicationSettingsPage::ApplicationSettingsPage(const SettingsContext& context, QWidget* parent)
    : Themed<QWidget>(parent), m_context(context)
{
    setObjectName(QStringLiteral("applicationSettingsPage"));
    QList<QWidget*> items;
    for (const ApplicationRules::Row& view : ApplicationRules::rows()) {
        auto* row = new SwitchRow;
        row->setObjectName(view.name + QStringLiteral("Row"));
        // Points into the static table, which outlives the page, so the connection can keep it.
        const ApplicationRules::Row* bound = &view;
        connect(row, &SwitchRow::toggled, this, [this, bound](bool on) { toggled(*bound, on); });
        m_rows.append(row);
        items.append(row);
    }
    QScrollArea* list = generateListView(generateSection(items));
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PageLayout::filling(this, list);
    connect(&m_context.providers.appSetting, &Watchable::changed, this, &ApplicationSettingsPage::refresh);
    // Both index m_rows by table position, so they can run only after the loop has filled it.
    retranslate();
    refresh();
}

ApplicationSettingsPage::~ApplicationSettingsPage() = default;

void ApplicationSettingsPage::retranslate()
{
    const AppLocalizations& texts = appLocalizations();
    const QList<ApplicationRules::Row>& views = ApplicationRules::rows();
    for (qsizetype i = 0; i < views.size(); ++i) {
        m_rows[i]->setTitle(texts.lookupKey(views[i].titleKey));
        m_rows[i]->setSubtitle(texts.lookupKey(views[i].descriptionKey.value_or(QString())));
    }
}

void ApplicationSettingsPage::refresh()
{
    const AppSettingProps setting = m_context.providers.appSetting.value();
    const QList<ApplicationRules::Row>& views = ApplicationRules::rows();
    for (qsizetype i = 0; i < views.size(); ++i) {
        m_rows[i]->setValue(views[i].isOn(setting));
    }
}

void ApplicationSettingsPage::toggled(const ApplicationRules::Row& row, bool on)
{
    if (ApplicationRules::toggle(row, on) == ApplicationRules::Toggle::askPassword) {
        // The switch stays off while the password is asked for.
        refresh();
        // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
        // its handle.
        turnLogsOn();
        return;
    }
    write(m_context.providers, row, on);
}

QCoro::Task<> ApplicationSettingsPage::turnLogsOn()
{
    // The page may be destroyed during the wait. The pointer then reads null, and the coroutine
    // ends without writing.
    QPointer<ApplicationSettingsPage> self(this);
    SettingsActions& actions = m_context.actions;
    StateProviders& providers = m_context.providers;
    auto asking = actions.askLogPassword(this);
    const bool accepted = co_await std::move(asking);
    if (!self || !accepted) {
        co_return;
    }
    write(providers, ApplicationRules::logAccessRow(), true);
}

}  // namespace veskar
