#pragma once

#include <QString>

namespace veskar {

/// The label and icon of a card's header.
struct Info {
    QString label;
    QString iconName;  // one of the kit's icons
    bool operator==(const Info&) const = default;
};

}  // namespace veskar
