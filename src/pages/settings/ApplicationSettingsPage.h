#pragma once

#include "pages/settings/ApplicationRules.h"
#include "widgets/Themed.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

namespace veskar {

class SwitchRow;
struct SettingsContext;

/// The application's own behaviour: one switch per flag of the application settings, each
/// showing the stored value (also when it changes elsewhere, such as in the tray menu). Log
/// access turns on only after its password.
class ApplicationSettingsPage : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit ApplicationSettingsPage(const SettingsContext& context, QWidget* parent = nullptr);
    ~ApplicationSettingsPage() override;

    /// The rows in order.
    const QList<SwitchRow*>& rows() const { return m_rows; }

protected:
    void retranslate() override;

private:
    void refresh();
    void toggled(const ApplicationRules::Row& row, bool on);
    QCoro::Task<> turnLogsOn();

    const SettingsContext& m_context;
    QList<SwitchRow*> m_rows;
};

}  // namespace veskar
