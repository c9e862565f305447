#include "pages/tools/ToolsPage.h"

#include "control/StateProviders.h"
#include "control/StateSelectors.h"
#include "l10n/AppLocalizations.h"
#include "pages/home/Navigation.h"
#include "pages/tools/ToolsActions.h"
#include "pages/tools/ToolsContext.h"
#include "widgets/IconView.h"
#include "widgets/ListHeader.h"
#include "widgets/ListSection.h"
#include "widgets/OpenRow.h"
#include "widgets/OptionsRow.h"

#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace veskar {
namespace {

IconView* rowIcon(const QString& name)
{
    auto* icon = new IconView(name);
    icon->setObjectName(QStringLiteral("rowIcon"));
    return icon;
}

QString optionalText(const std::optional<QString>& key)
{
    return key ? appLocalizations().lookupKey(*key) : QString();
}

}  // namespace

ToolsPage::ToolsPage(const ToolsContext& context, QWidget* parent) : Themed<QWidget>(parent), m_context(context)
{
    setObjectName(QStringLiteral("toolsPage"));
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("toolsContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* more = new QWidget;
    m_moreColumn = new QVBoxLayout(more);
    m_moreColumn->setContentsMargins(0, 0, 0, 0);
    m_moreColumn->setSpacing(0);
    column->addWidget(more);

    QSet<ToolsRow> present;
    for (const ToolsRules::RowEntry& entry : ToolsRules::kRows) {
        // The language row is always there; whether a row's page or tool is there, the
        // application says.
        if (entry.row != ToolsRow::locale && m_context.actions.has(entry.row)) {
            present.insert(entry.row);
        }
    }
    const QList<QWidget*> settings = generateSection(makeRows(ToolsRules::settingRows(present)), QString());
    m_settingsHeader = qobject_cast<ListHeader*>(settings.value(0));
    const QList<QWidget*> other = generateSection(makeRows(ToolsRules::otherRows(present)), QString());
    m_otherHeader = other.isEmpty() ? nullptr : qobject_cast<ListHeader*>(other.first());
    for (QWidget* widget : settings + other) {
        column->addWidget(widget);
    }
    column->addStretch();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QScrollArea* list = generateListView({content});
    list->setObjectName(QStringLiteral("toolsList"));
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list shows nothing of the focus; Tab goes to its rows, and a row that takes the focus
    // is scrolled into sight.
    list->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(list);
    // Tab from the title bar above the list lands on its first row, wherever the list was
    // scrolled: the list follows the focus in from outside as it does for a move inside it.
    connect(qApp, &QApplication::focusChanged, this, [list = QPointer<QScrollArea>(list)](QWidget*, QWidget* now) {
        if (list && now && list->widget() && list->widget()->isAncestorOf(now)) {
            list->ensureWidgetVisible(now);
        }
    });

    connect(&m_context.selectors.moreToolsSelectorState, &Watchable::changed, this, &ToolsPage::rebuildMore);
    connect(&m_context.providers.appSetting, &Watchable::changed, this, &ToolsPage::refreshLanguage);
    retranslate();
}

ToolsPage::~ToolsPage() = default;

QList<QWidget*> ToolsPage::makeRows(const QList<ToolsRules::SettingRow>& rows)
{
    QList<QWidget*> out;
    for (const ToolsRules::SettingRow& view : rows) {
        ListItem* item = nullptr;
        const ToolsRow kind = view.row;
        switch (view.action) {
        case ToolsRules::RowAction::chooseLanguage:
            m_language = new OptionsRow(QString(), m_context.host);
            connect(m_language, &OptionsRow::chosen, this, &ToolsPage::chooseLocale);
            // A dismissed dialog leaves the stored language as it is.
            item = m_language;
            break;
        case ToolsRules::RowAction::runTool:
            item = new ListItem;
            item->setTappable(true);
            connect(item, &ListItem::tapped, this, [this] { m_context.actions.runLoopback(); });
            break;
        case ToolsRules::RowAction::openPage: {
            auto* open = new OpenRow(QString(), m_context.host);
            ListItemHost::PageRequest request;
            request.body = [this, kind] {
                return m_context.actions.makePage(kind);
            };
            request.titleOf = [key = view.titleKey] {
                return appLocalizations().lookupKey(key);
            };
            request.extendPageWidth = view.sheetWidth;
            request.isBlur = true;
            open->setRequest(request);
            item = open;
            break;
        }
        }
        item->setObjectName(ToolsRules::rowName(kind) + QStringLiteral("Row"));
        item->setLeading(rowIcon(view.icon));
        m_rows.append(Row{view, item});
        out.append(item);
    }
    return out;
}

void ToolsPage::rebuildMore()
{
    if (m_more) {
        // Later, not now: the row that was tapped may be the one reporting the change.
        m_more->hide();
        m_more->deleteLater();
    }
    const QList<NavigationItem> items = m_context.selectors.moreToolsSelectorState.value().navigationItems;
    const QList<ToolsRules::MoreRow> rows = ToolsRules::moreRows(items);
    QList<QWidget*> widgets;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const ToolsRules::MoreRow& view = rows[i];
        const QString title = appLocalizations().lookupKey(view.titleKey);
        auto* row = new OpenRow(title, m_context.host);
        row->setObjectName(view.titleKey + QStringLiteral("Row"));
        row->setSubtitle(optionalText(view.subtitleKey));
        row->setLeading(rowIcon(Navigation::iconName(view.label)));
        ListItemHost::PageRequest request;
        const std::shared_ptr<const NavigationItem::PageFactory> page = items[i].fragment;
        request.body = [page]() -> QWidget* {
            return page && *page ? (*page)(nullptr) : nullptr;
        };
        request.title = title;
        request.titleOf = [key = view.titleKey] {
            return appLocalizations().lookupKey(key);
        };
        request.extendPageWidth = ToolsRules::kWideSheet;
        request.isBlur = true;
        row->setRequest(request);
        widgets.append(row);
    }
    const QList<QWidget*> section = generateSection(widgets, appLocalizations().more());
    if (section.isEmpty()) {
        m_more = nullptr;
        return;
    }
    m_more = new QWidget;
    m_more->setObjectName(QStringLiteral("moreSection"));
    auto* column = new QVBoxLayout(m_more);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (QWidget* widget : section) {
        column->addWidget(widget);
    }
    m_moreColumn->addWidget(m_more);
    putMoreFirst();
}

// The "More" section is made after the rows below it, and made again alone, so its rows join the
// focus chain after the whole page. They stand at the top and come first: the rows follow the
// last stop before the page in the order they are read.
void ToolsPage::putMoreFirst()
{
    if (!m_more) {
        return;
    }
    QList<QWidget*> more;
    QList<QWidget*> rest;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && !w->isAncestorOf(m_more) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) {
            (m_more->isAncestorOf(w) ? more : rest).append(w);
        }
    }
    if (more.isEmpty() || rest.isEmpty()) {
        return;
    }
    QWidget* anchor = nullptr;
    for (QWidget* w = rest.first()->previousInFocusChain(); w && w != rest.first(); w = w->previousInFocusChain()) {
        if (!more.contains(w) && !rest.contains(w) && w->focusPolicy() != Qt::NoFocus) {
            anchor = w;
            break;
        }
    }
    for (QWidget* stop : more + rest) {
        if (anchor) {
            QWidget::setTabOrder(anchor, stop);
        }
        anchor = stop;
    }
}

// Put in a sheet or a page, the page's rows joined its chain after the frame's own stops (the
// close button first) in the order they were made; the "More" rows go first again among them.
void ToolsPage::showEvent(QShowEvent* event)
{
    Themed<QWidget>::showEvent(event);
    putMoreFirst();
}

QList<ListItem*> ToolsPage::moreRows() const
{
    return m_more ? m_more->findChildren<ListItem*>() : QList<ListItem*>();
}

void ToolsPage::retranslate()
{
    const AppLocalizations& texts = appLocalizations();
    if (m_settingsHeader) {
        m_settingsHeader->setTitle(texts.settings());
    }
    if (m_otherHeader) {
        m_otherHeader->setTitle(texts.other());
    }
    for (const Row& row : m_rows) {
        const QString title = texts.lookupKey(row.view.titleKey);
        row.item->setTitle(title);
        if (row.view.subtitleKey) {
            row.item->setSubtitle(texts.lookupKey(*row.view.subtitleKey));
        }
        if (auto* open = qobject_cast<OpenRow*>(row.item)) {
            ListItemHost::PageRequest request = open->request();
            request.title = title;
            open->setRequest(request);
        }
    }
    refreshLanguage();
    rebuildMore();
}

void ToolsPage::refreshLanguage()
{
    if (!m_language) {
        return;
    }
    const ToolsRules::LanguageView view = ToolsRules::language(m_context.providers.appSetting.value().locale);
    m_language->setSubtitle(appLocalizations().lookupKey(view.subtitleKey));
    ListItemHost::OptionsRequest request;
    request.title = appLocalizations().language();
    for (const QString& option : ToolsRules::localeOptions()) {
        request.options.append(option);
    }
    request.value = view.chosenOption;
    // Each language is named in the language shown now.
    request.textBuilder = [](const QVariant& option) {
        return appLocalizations().lookupKey(ToolsRules::localeOptionKey(option.toString()));
    };
    m_language->setRequest(request);
}

void ToolsPage::chooseLocale(const QVariant& option)
{
    const std::optional<QString> locale = ToolsRules::localeSettingFor(option.toString());
    m_context.providers.appSetting.update([locale](AppSettingProps setting) -> std::optional<AppSettingProps> {
        setting.locale = locale;
        return setting;
    });
}

}  // namespace veskar
