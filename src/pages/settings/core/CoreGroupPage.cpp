/*
 * Lays out the rows of one group of core settings under their section headers, inside a scrolling
 * list. Each CoreSettingRow reads and writes its own setting, so the page only holds the rows and
 * headers for lookup and translation. On the pages other than the general one it also owns a reset
 * action, which is created with the page but placed in the title bar only when the page is shown.
 */
#include "pages/settings/core/CoreGroupPage.h"

#include "l10n/AppLocalizations.h"
#include "pages/settings/core/CoreResetAction.h"
#include "pages/settings/core/CoreSettingRow.h"
#include "pages/settings/core/CoreSettingsContext.h"
#include "pages/settings/core/CoreSettingsStore.h"
#include "widgets/IconButton.h"
#include "widgets/ListDivider.h"
#include "widgets/ListHeader.h"
#include "widgets/ListSection.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace veskar {

CoreGroupPage::CoreGroupPage(CoreSettingsRules::Page page, CoreSettingsContext& context, QWidget* parent)
    : Themed<QWidget>(parent), m_page(page), m_context(context)
{
    // Indexed by the enum's number, so the names must stay in the order of Page: value 1 gives
    // "networkPage". A new page needs a name here, or the read goes past the array.
    static const char* const names[] = {"generalPage", "networkPage", "dnsPage"};
    setObjectName(QLatin1String(names[static_cast<int>(page)]));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const CoreSettingsRules::Row& definition : CoreSettingsRules::rows(page)) {
        // A row with a section key opens a new section; the rows after it without one fall under
        // the same header.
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
        m_reset = new CoreResetAction(this, context.services, [this] {
            // Read when the reset runs, after the question was confirmed, so the reset starts from
            // the settings stored then and not from those at the page's opening.
            const CoreSettings stored = CoreSettingsStore::read(m_context.providers);
            CoreSettingsStore::writeAll(m_context.providers,
                m_page == CoreSettingsRules::Page::network ? CoreSettingsRules::resetNetwork(stored)
                                                           : CoreSettingsRules::resetDns(stored, m_context.defaults));
        });
    }
    retranslate();
}

// Names are expected to be unique: the first match wins, and an unknown name gives null.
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
        m_reset->retranslate();
    }
}

IconButton* CoreGroupPage::resetButton() const
{
    return m_reset ? m_reset->button() : nullptr;
}

void CoreGroupPage::showEvent(QShowEvent* event)
{
    Themed<QWidget>::showEvent(event);
    if (m_reset) {
        m_reset->install();
    }
}

}  // namespace veskar
