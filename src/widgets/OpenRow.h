#pragma once

#include "widgets/HostedRow.h"

namespace veskar {

/// A row that opens a sub-page: in mobile view the row grows into a full page, in wider
/// views a side sheet opens. The view mode is read at the moment of the tap.
class OpenRow : public HostedRow {
    Q_OBJECT
public:
    OpenRow(const QString& title, ListItemHost* host, QWidget* parent = nullptr);

    ListItemHost::PageRequest request() const { return m_request; }
    void setRequest(const ListItemHost::PageRequest& request) { m_request = request; }

protected:
    void onActivated() override;

private:
    ListItemHost::PageRequest m_request;
};

}  // namespace veskar
