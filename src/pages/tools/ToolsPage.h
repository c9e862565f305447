#pragma once

#include "pages/tools/ToolsRules.h"
#include "widgets/Themed.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace veskar {

class ListHeader;
class ListItem;
class OptionsRow;
struct ToolsContext;

/// The hub of the tools and settings: the "More" pages of the navigation, the settings pages,
/// the language choice and the about page, one scrolling list. It has no title of its own:
/// whoever opens it gives one. The "More" section follows the navigation and the window's
/// width; every text follows the language.
class ToolsPage : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit ToolsPage(const ToolsContext& context, QWidget* parent = nullptr);
    ~ToolsPage() override;

    /// The rows of the "More" section, in order.
    QList<ListItem*> moreRows() const;
    OptionsRow* languageRow() const { return m_language; }

protected:
    void retranslate() override;
    void showEvent(QShowEvent* event) override;

private:
    struct Row {
        ToolsRules::SettingRow view;
        ListItem* item;
    };

    void rebuildMore();
    void putMoreFirst();
    QList<QWidget*> makeRows(const QList<ToolsRules::SettingRow>& rows);
    void refreshLanguage();
    void chooseLocale(const QVariant& option);

    const ToolsContext& m_context;
    QVBoxLayout* m_moreColumn;
    QPointer<QWidget> m_more;
    ListHeader* m_settingsHeader = nullptr;
    ListHeader* m_otherHeader = nullptr;
    OptionsRow* m_language = nullptr;
    QList<Row> m_rows;
};

}  // namespace veskar
