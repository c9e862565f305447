#pragma once

#include <QString>

namespace veskar {

/// The screen side of the campus-network switch: its progress and result dialogs.
class CampusNetworkView {
public:
    virtual ~CampusNetworkView() = default;
    /// Shows the progress dialog with the text, replacing one that is open.
    virtual void showProgress(const QString& text) = 0;
    virtual void closeProgress() = 0;
    /// The closing message: a success or (with `failed`) an error.
    virtual void showResult(const QString& text, bool failed) = 0;
};

}  // namespace veskar
