#pragma once

#include "widgets/ListItem.h"
#include "widgets/ListItemHost.h"

#include <memory>

namespace veskar {

/// A row that opens a dialog to choose one of several options. After the dialog closes it
/// reports the choice with chosen(option), or dismissed(); once per tap.
class OptionsRow : public ListItem {
    Q_OBJECT
public:
    OptionsRow(const QString& title, ListItemHost* host, QWidget* parent = nullptr);

    /// What the dialog shows: its title, the options, the current one and their labels.
    ListItemHost::OptionsRequest request() const { return m_request; }
    void setRequest(const ListItemHost::OptionsRequest& request) { m_request = request; }
    QVariant value() const { return m_request.value; }
    void setValue(const QVariant& value) { m_request.value = value; }
    bool isTappable() const override { return m_host != nullptr; }

signals:
    void chosen(const QVariant& option);
    void dismissed();

protected:
    void onActivated() override;

private:
    // A row made without a host opens its dialogs and pages through one of its own.
    std::unique_ptr<ListItemHost> m_ownHost;
    ListItemHost* m_host;
    ListItemHost::OptionsRequest m_request;
};

}  // namespace veskar
