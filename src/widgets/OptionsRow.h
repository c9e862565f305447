#pragma once

#include "widgets/HostedRow.h"

namespace veskar {

/// A row that opens a dialog to choose one of several options. After the dialog closes it
/// reports the choice with chosen(option), or dismissed(); once per tap.
class OptionsRow : public HostedRow {
    Q_OBJECT
public:
    OptionsRow(const QString& title, ListItemHost* host, QWidget* parent = nullptr);

    /// What the dialog shows: its title, the options, the current one and their labels.
    ListItemHost::OptionsRequest request() const { return m_request; }
    void setRequest(const ListItemHost::OptionsRequest& request) { m_request = request; }
    QVariant value() const { return m_request.value; }
    void setValue(const QVariant& value) { m_request.value = value; }

signals:
    void chosen(const QVariant& option);
    void dismissed();

protected:
    void onActivated() override;

private:
    ListItemHost::OptionsRequest m_request;
};

}  // namespace veskar
