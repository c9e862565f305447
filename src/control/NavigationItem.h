#pragma once

#include "model/Enums.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace veskar {

/// One entry of the home navigation. The page compares by identity: two entries with equal
/// fields but different page objects are different entries.
struct NavigationItem {
    /// Builds the page of the entry under the given parent.
    using PageFactory = std::function<QWidget*(QWidget* parent)>;

    PageLabel label = PageLabel::dashboard;
    std::optional<QString> description{};  ///< catalogue key of the line shown on the tools page
    std::shared_ptr<const PageFactory> fragment{};
    bool keep = false;  ///< the page keeps its state while another page is shown
    QList<NavigationItemMode> modes{};

    bool operator==(const NavigationItem&) const = default;
};

}  // namespace veskar
