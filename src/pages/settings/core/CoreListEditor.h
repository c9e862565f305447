#pragma once

#include "pages/settings/core/CoreSettingsRules.h"
#include "widgets/Themed.h"

#include <QCoro/QCoroTask>
#include <QWidget>

namespace veskar {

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
    IconButton* resetButton() const { return m_reset; }
    /// Asks first; only a confirmed reset writes the built-in list.
    QCoro::Task<> reset();

protected:
    void showEvent(QShowEvent* event) override;
    void retranslate() override;

private:
    void refresh();

    const CoreSettingsRules::Row& m_row;
    CoreSettingsContext& m_context;
    ListPage* m_page;
    IconButton* m_reset = nullptr;
};

}  // namespace veskar
