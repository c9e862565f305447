#pragma once

#include "widgets/ListItem.h"
#include "widgets/ListItemHost.h"

#include <memory>

namespace veskar {

/// A row whose tap opens something through a host (a dialog, a sub-page): the host it is given,
/// or else one of its own over the row.
class HostedRow : public ListItem {
    Q_OBJECT
public:
    HostedRow(const QString& title, ListItemHost* host, QWidget* parent = nullptr);
    ~HostedRow() override;

    bool isTappable() const override { return m_host != nullptr; }

protected:
    ListItemHost* host() const { return m_host; }

private:
    std::unique_ptr<ListItemHost> m_ownHost;
    ListItemHost* m_host;
};

}  // namespace veskar
