#pragma once

#include "widgets/HostedRow.h"

namespace veskar {

/// A row that opens a text input dialog. After the dialog closes it reports the submitted or
/// reset text with edited(text), or dismissed() when it was closed otherwise; once per tap.
class InputRow : public HostedRow {
    Q_OBJECT
public:
    InputRow(const QString& title, ListItemHost* host, QWidget* parent = nullptr);

    /// What the dialog shows: its title, the current value, the suffix and the reset value.
    ListItemHost::InputRequest request() const { return m_request; }
    void setRequest(const ListItemHost::InputRequest& request) { m_request = request; }
    QString value() const { return m_request.value; }
    void setValue(const QString& value) { m_request.value = value; }

signals:
    void edited(const QString& text);
    void dismissed();

protected:
    void onActivated() override;

private:
    ListItemHost::InputRequest m_request;
};

}  // namespace veskar
