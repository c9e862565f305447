#pragma once

#include "base/Picker.h"

#include <QFileDialog>
#include <QPointer>

namespace veskar {

/// The file dialogs of the picker, opened over the application's window and awaited without a
/// nested event loop.
class WindowFileDialogs final : public FileDialogs {
public:
    explicit WindowFileDialogs(QWidget* window) : m_window(window) { }

    QCoro::Task<std::optional<QString>> openFile(QString startDir) override;
    QCoro::Task<std::optional<QString>> pickImage(QString startDir) override;
    QCoro::Task<std::optional<QString>> saveFile(QString proposedPath) override;

    /// The dialog open at the moment, if any (tests answer it).
    QFileDialog* openDialog() const { return m_open; }

private:
    /// The path chosen in a dialog made from the settings, or nothing when it was cancelled.
    QCoro::Task<std::optional<QString>> ask(const QString& directory, const QString& nameFilter,
        QFileDialog::AcceptMode mode);

    QPointer<QWidget> m_window;
    QPointer<QFileDialog> m_open;
};

}  // namespace veskar
