#pragma once

#include <QString>

namespace veskar {

/// An installed application package, as the per-application VPN filter lists them. The desktop
/// platforms report none.
struct Package {
    QString packageName;
    QString label;

    bool operator==(const Package&) const = default;
};

}  // namespace veskar
