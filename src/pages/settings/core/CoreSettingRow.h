#pragma once

#include "pages/settings/core/CoreSettingsRules.h"
#include "widgets/Themed.h"

#include <QWidget>

namespace veskar {

class IconButton;
class ListItem;
class PlainLabel;
struct CoreSettingsContext;

/// One row of the core settings table as a kit row (switch, options, input, or a row that
/// opens a list or map editor). It shows the stored field, also when it changes elsewhere,
/// and writes only that field. A failed check shows a dialog titled with the row and writes
/// nothing; a dismissed dialog changes nothing.
class CoreSettingRow : public Themed<QWidget> {
    Q_OBJECT
public:
    CoreSettingRow(const CoreSettingsRules::Row& row, CoreSettingsContext& context, QWidget* parent = nullptr);

    const CoreSettingsRules::Row& definition() const { return m_row; }
    ListItem* item() const { return m_item; }
    /// The copy action of a row with a copyable text; none otherwise.
    IconButton* copyButton() const { return m_copy; }

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    void refresh();
    void write(const CoreSettings& next);
    void enter(const QString& text);
    void copyText();

    const CoreSettingsRules::Row& m_row;
    CoreSettingsContext& m_context;
    ListItem* m_item = nullptr;
    QWidget* m_copyLine = nullptr;
    PlainLabel* m_copyText = nullptr;
    IconButton* m_copy = nullptr;
};

}  // namespace veskar
