/*
 * Edits one list or map setting through a ListPage. An edit there sends the whole item list, which
 * is merged into the stored settings and written under the row's record; a change in the store
 * comes back through refresh, which replaces the page's items only if they differ. The row
 * definition and the context are held by reference and must outlive the editor.
 */
#include "pages/settings/core/CoreListEditor.h"

#include "control/StateProviders.h"
#include "l10n/AppLocalizations.h"
#include "pages/settings/core/CoreResetAction.h"
#include "pages/settings/core/CoreSettingsContext.h"
#include "pages/settings/core/CoreSettingsStore.h"
#include "widgets/IconButton.h"
#include "widgets/IsolatedText.h"
#include "widgets/ListPage.h"
#include "widgets/PlainLabel.h"

#include <QVBoxLayout>

namespace veskar {

CoreListEditor::CoreListEditor(const CoreSettingsRules::Row& row, CoreSettingsContext& context, QWidget* parent)
    : Themed<QWidget>(parent), m_row(row), m_context(context),
      m_page(new ListPage(
          appLocalizations().lookupKey(row.titleKey),
          row.kind == SettingKind::map ? ListPage::Kind::pairs : ListPage::Kind::texts,
          // Domains, addresses and rules are values: in a right-to-left layout "*.corp" keeps
          // its star in front instead of being turned round by the row's direction.
          [](const ListPageItem& item) -> QWidget* {
              // A map entry shows its key here and its value through the second builder; a text
              // entry has no key, so its value takes this place.
              return new PlainLabel(IsolatedText::isolated(item.key.value_or(item.value)));
          },
          row.kind == SettingKind::map ? ListPage::ItemBuilder([](const ListPageItem& item) -> QWidget* {
              return new PlainLabel(IsolatedText::isolated(item.value));
          })
                                       : ListPage::ItemBuilder()))
{
    setObjectName(row.name + QStringLiteral("Editor"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);
    connect(m_page, &ListPage::changed, this, [this](const QList<ListPageItem>& items) {
        // The settings are read again for each edit, so the items go into the current record and
        // changes made elsewhere since the editor opened are kept.
        CoreSettingsStore::write(m_context.providers, m_row.record,
            SettingRows::edited(m_row, CoreSettingsStore::read(m_context.providers), items));
    });
    if (row.editorResets) {
        m_reset = new CoreResetAction(this, context.services, [this] {
            CoreSettingsStore::writeAll(m_context.providers,
                CoreSettingsRules::resetBypass(CoreSettingsStore::read(m_context.providers)));
        });
    }
    for (Watchable* source : CoreSettingsStore::sources(context.providers)) {
        connect(source, &Watchable::changed, this, &CoreListEditor::refresh);
    }
    retranslate();
    refresh();
}

void CoreListEditor::retranslate()
{
    if (m_reset) {
        m_reset->retranslate();
    }
}

void CoreListEditor::refresh()
{
    const QList<ListPageItem> items = m_row.items(CoreSettingsStore::read(m_context.providers));
    // The editor's own write also arrives here through the sources. The items are equal by then,
    // so the list is left alone instead of being filled again after each edit.
    if (items != m_page->items()) {
        m_page->setItems(items);
    }
}

IconButton* CoreListEditor::resetButton() const
{
    return m_reset ? m_reset->button() : nullptr;
}

void CoreListEditor::showEvent(QShowEvent* event)
{
    Themed<QWidget>::showEvent(event);
    if (m_reset) {
        m_reset->install();
    }
}

}  // namespace veskar
