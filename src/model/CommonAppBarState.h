#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace veskar {

/// The app bar of the common scaffold. Actions and the search handler compare by identity.
struct CommonAppBarState {
    using SearchHandler = std::function<void(const QString& text)>;

    /// Shown instead of the scaffold's own actions when not empty.
    QList<QWidget*> actions{};
    /// When set, a search button is shown.
    std::shared_ptr<const SearchHandler> onSearch{};
    bool searching = false;

    bool operator==(const CommonAppBarState&) const = default;
};

}  // namespace veskar
