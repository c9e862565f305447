#include "pages/settings/core/CoreListEditor.h"

#include "l10n/AppLocalizations.h"
#include "pages/settings/core/CoreSettingsContext.h"
#include "pages/settings/core/CoreSettingsStore.h"
#include "state/AppDialogs.h"
#include "state/StateProviders.h"
#include "widgets/BuildContextExtension.h"
#include "widgets/CommonScaffold.h"
#include "widgets/IconButton.h"
#include "widgets/ListPage.h"
#include "widgets/PlainLabel.h"

#include <QPointer>
#include <QVBoxLayout>

namespace veskar {

CoreListEditor::CoreListEditor(const CoreSettingsRules::Row& row, CoreSettingsContext& context, QWidget* parent)
    : Themed<QWidget>(parent), m_row(row), m_context(context),
      m_page(new ListPage(
          appLocalizations().lookupKey(row.titleKey),
          row.kind == CoreSettingsRules::Kind::map ? ListPage::Kind::pairs : ListPage::Kind::texts,
          [](const ListPageItem& item) -> QWidget* { return new PlainLabel(item.key.value_or(item.value)); },
          row.kind == CoreSettingsRules::Kind::map
              ? ListPage::ItemBuilder([](const ListPageItem& item) -> QWidget* { return new PlainLabel(item.value); })
              : ListPage::ItemBuilder()))
{
    setObjectName(row.name + QStringLiteral("Editor"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);
    connect(m_page, &ListPage::changed, this, [this](const QList<ListPageItem>& items) {
        CoreSettingsStore::write(m_context.providers, m_row.record,
            CoreSettingsRules::edited(m_row, CoreSettingsStore::read(m_context.providers), items));
    });
    if (row.editorResets) {
        // Kept here, hidden, until a scaffold takes it.
        m_reset = new IconButton(QStringLiteral("replay"), this);
        m_reset->setObjectName(QStringLiteral("resetButton"));
        m_reset->hide();
        connect(m_reset, &IconButton::clicked, this, [this] { reset(); });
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
        m_reset->setToolTip(appLocalizations().reset());
    }
}

void CoreListEditor::refresh()
{
    const QList<ListPageItem> items = m_row.items(CoreSettingsStore::read(m_context.providers));
    if (items != m_page->items()) {
        m_page->setItems(items);
    }
}

void CoreListEditor::showEvent(QShowEvent* event)
{
    Themed<QWidget>::showEvent(event);
    // The sheet around the editor shows the reset; without one there is nowhere to put it.
    if (m_reset && m_reset->parentWidget() == this) {
        if (CommonScaffold* scaffold = BuildContextExtension::commonScaffoldState(this)) {
            scaffold->setActions({m_reset});
            m_reset->show();
        }
    }
}

QCoro::Task<> CoreListEditor::reset()
{
    QPointer<CoreListEditor> self(this);
    StateProviders& providers = m_context.providers;
    const AppLocalizations& texts = appLocalizations();
    auto asking = m_context.dialogs.showMessage(texts.reset(), texts.resetTip());
    const std::optional<bool> answer = co_await std::move(asking);
    if (!self || answer != true) {
        co_return;
    }
    CoreSettingsStore::writeAll(providers, CoreSettingsRules::resetBypass(CoreSettingsStore::read(providers)));
}

}  // namespace veskar
