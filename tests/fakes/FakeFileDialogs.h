#pragma once

#include "base/Picker.h"

#include <QStringList>

namespace veskar {

/// File dialogs that pick `file`, `image` and `saved` (nothing: cancelled) and record the paths
/// the save dialog proposed.
class FakeFileDialogs final : public FileDialogs {
public:
    // Copies: QCoro 0.8 moves out of a member named in co_return, which would empty the stored answer.
    QCoro::Task<std::optional<QString>> openFile(QString) override { co_return std::optional<QString>(file); }
    QCoro::Task<std::optional<QString>> pickImage(QString) override { co_return std::optional<QString>(image); }
    QCoro::Task<std::optional<QString>> saveFile(QString proposedPath) override
    {
        proposed.append(proposedPath);
        co_return std::optional<QString>(saved);
    }

    std::optional<QString> file;
    std::optional<QString> image;
    std::optional<QString> saved;
    QStringList proposed;
};

}  // namespace veskar
