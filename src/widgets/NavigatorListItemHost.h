#pragma once

#include "widgets/ListItemHost.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace veskar {

/// The application's host of list rows: the kit's input and options dialogs, and the sub-pages
/// of open rows as side sheets or full pages, on the navigator around a widget (the row). A row
/// made without a host of its own uses one of these over itself.
class NavigatorListItemHost : public ListItemHost {
public:
    explicit NavigatorListItemHost(QWidget* context) : m_context(context) { }
    /// `host`, or else one made over the row and kept in `own`.
    static ListItemHost* orOwn(ListItemHost* host, QWidget* row, std::unique_ptr<ListItemHost>& own);

    QCoro::Task<std::optional<QString>> showInputDialog(InputRequest request) override;
    QCoro::Task<std::optional<QVariant>> showOptionsDialog(OptionsRequest request) override;
    /// The navigator's view mode; desktop outside any navigator.
    ViewMode viewMode() const override;
    /// The full page of the mobile view, in place of the row.
    void openContainer(QWidget* row, const PageRequest& request) override;
    void showExtendPage(const PageRequest& request) override;

private:
    QPointer<QWidget> m_context;
};

}  // namespace veskar
