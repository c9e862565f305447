#pragma once

#include "widgets/ListItem.h"
#include "widgets/ListItemHost.h"

#include <memory>

namespace veskar {

/// A row that opens a sub-page: in mobile view the row grows into a full page, in wider
/// views a side sheet opens. The view mode is read at the moment of the tap.
class OpenRow : public ListItem {
    Q_OBJECT
public:
    OpenRow(const QString& title, ListItemHost* host, QWidget* parent = nullptr);

    ListItemHost::PageRequest request() const { return m_request; }
    void setRequest(const ListItemHost::PageRequest& request) { m_request = request; }
    bool isTappable() const override { return m_host != nullptr; }

protected:
    void onActivated() override;

private:
    // A row made without a host opens its dialogs and pages through one of its own.
    std::unique_ptr<ListItemHost> m_ownHost;
    ListItemHost* m_host;
    ListItemHost::PageRequest m_request;
};

}  // namespace veskar
