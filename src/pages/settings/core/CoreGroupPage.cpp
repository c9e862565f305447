#include "pages/settings/core/CoreGroupPage.h"

#include "l10n/AppLocalizations.h"
#include "pages/settings/core/CoreSettingRow.h"
#include "pages/settings/core/CoreSettingsContext.h"
#include "pages/settings/core/CoreSettingsStore.h"
#include "state/AppDialogs.h"
#include "widgets/BuildContextExtension.h"
#include "widgets/CommonScaffold.h"
#include "widgets/IconButton.h"
#include "widgets/ListDivider.h"
#include "widgets/ListHeader.h"
#include "widgets/ListSection.h"

#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace veskar {

CoreGroupPage::CoreGroupPage(CoreSettingsRules::Page page, CoreSettingsContext& context, QWidget* parent)
    : Themed<QWidget>(parent), m_page(page), m_context(context)
{
    static const char* const names[] = {"generalPage", "networkPage", "dnsPage"};
    setObjectName(QLatin1String(names[static_cast<int>(page)]));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const CoreSettingsRules::Row& definition : CoreSettingsRules::rows(page)) {
        if (definition.sectionKey) {
            auto* header = new ListHeader;
            header->setObjectName(*definition.sectionKey + QStringLiteral("Header"));
            m_headers.append({header, *definition.sectionKey});
            column->addWidget(header);
        }
        auto* row = new CoreSettingRow(definition, context);
        m_rows.append(row);
        column->addWidget(row);
    }
    column->addStretch(1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QScrollArea* list = generateListView({content});
    list->setObjectName(QStringLiteral("coreSettingsList"));
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(list);
    if (page != CoreSettingsRules::Page::general) {
        // Kept here, hidden, until the sheet's scaffold takes it.
        m_reset = new IconButton(QStringLiteral("replay"), this);
        m_reset->setObjectName(QStringLiteral("resetButton"));
        m_reset->hide();
        connect(m_reset, &IconButton::clicked, this, [this] { reset(); });
    }
    retranslate();
}

CoreSettingRow* CoreGroupPage::row(const QString& name) const
{
    for (CoreSettingRow* each : m_rows) {
        if (each->definition().name == name) {
            return each;
        }
    }
    return nullptr;
}

void CoreGroupPage::retranslate()
{
    const AppLocalizations& texts = appLocalizations();
    for (const auto& [header, key] : m_headers) {
        header->setTitle(texts.lookupKey(key));
    }
    if (m_reset) {
        m_reset->setToolTip(texts.reset());
    }
}

void CoreGroupPage::showEvent(QShowEvent* event)
{
    Themed<QWidget>::showEvent(event);
    if (m_reset && m_reset->parentWidget() == this) {
        if (CommonScaffold* scaffold = BuildContextExtension::commonScaffoldState(this)) {
            scaffold->setActions({m_reset});
            m_reset->show();
        }
    }
}

QCoro::Task<> CoreGroupPage::reset()
{
    QPointer<CoreGroupPage> self(this);
    StateProviders& providers = m_context.providers;
    const CoreSettingsRules::Page page = m_page;
    const CoreSettingsDefaults defaults = m_context.defaults;
    const AppLocalizations& texts = appLocalizations();
    auto asking = m_context.dialogs.showMessage(texts.reset(), texts.resetTip());
    const std::optional<bool> answer = co_await std::move(asking);
    if (!self || answer != true) {
        co_return;
    }
    const CoreSettings stored = CoreSettingsStore::read(providers);
    CoreSettingsStore::writeAll(providers,
        page == CoreSettingsRules::Page::network ? CoreSettingsRules::resetNetwork(stored)
                                                 : CoreSettingsRules::resetDns(stored, defaults));
}

}  // namespace veskar
