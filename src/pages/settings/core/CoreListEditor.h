#pragma once

#include "pages/settings/core/CoreSettingsRules.h"
#include "widgets/Themed.h"

#include <QWidget>

namespace veskar {

class CoreResetAction;
class IconButton;
class ListPage;
struct CoreSettingsContext;

/// The editor of one list or map row: the kit's list page over the stored field, written back
/// whole after each add, edit or delete. The bypass list's editor puts a reset action into the
/// title bar of the sheet around it.
class CoreListEditor : public Themed<QWidget> {
    Q_OBJECT
public:
    CoreListEditor(const CoreSettingsRules::Row& row, CoreSettingsContext& context, QWidget* parent = nullptr);

    ListPage* page() const { return m_page; }
    /// None but on the bypass list's editor.
    IconButton* resetButton() const;

protected:
    void showEvent(QShowEvent* event) override;
    void retranslate() override;

private:
    void refresh();

    const CoreSettingsRules::Row& m_row;
    CoreSettingsContext& m_context;
    ListPage* m_page;
    CoreResetAction* m_reset = nullptr;
};

}  // namespace veskar
