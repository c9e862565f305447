#pragma once

#include "pages/settings/core/CoreSettingsRules.h"
#include "widgets/Themed.h"

#include <QList>
#include <QWidget>

namespace veskar {

class CoreResetAction;
class CoreSettingRow;
class IconButton;
class ListHeader;
struct CoreSettingsContext;

/// One group of core settings (general, network or DNS): the group's rows in their sections.
/// The network and DNS groups put a reset action into the title bar of the sheet around them;
/// it asks first and then writes the group's default records.
class CoreGroupPage : public Themed<QWidget> {
    Q_OBJECT
public:
    CoreGroupPage(CoreSettingsRules::Page page, CoreSettingsContext& context, QWidget* parent = nullptr);

    const QList<CoreSettingRow*>& rows() const { return m_rows; }
    CoreSettingRow* row(const QString& name) const;
    /// None on the general page.
    IconButton* resetButton() const;

protected:
    void showEvent(QShowEvent* event) override;
    void retranslate() override;

private:
    CoreSettingsRules::Page m_page;
    CoreSettingsContext& m_context;
    QList<CoreSettingRow*> m_rows;
    QList<std::pair<ListHeader*, QString>> m_headers;
    CoreResetAction* m_reset = nullptr;
};

}  // namespace veskar
