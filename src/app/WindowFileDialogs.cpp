#include "app/WindowFileDialogs.h"

#include <QCoro/QCoroSignal>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

namespace veskar {
namespace {

// The height a window manager's frame and title add around the dialog, kept free on screen.
constexpr int kFrameAllowance = 48;

// The folder itself when it exists, else the nearest one above it that does (the home folder when
// none does). A dialog asked to start in a missing folder starts in the working folder instead,
// where a proposed file name would be saved under a path made of the missing folders' names.
QString existingFolder(const QString& folder)
{
    QString at = QDir::cleanPath(folder);
    while (!at.isEmpty() && !QFileInfo(at).isDir()) {
        const QString parent = QFileInfo(at).path();
        if (parent == at) {
            break;
        }
        at = parent;
    }
    return !at.isEmpty() && QFileInfo(at).isDir() ? at : QDir::homePath();
}

}  // namespace

QCoro::Task<std::optional<QString>> WindowFileDialogs::openFile(QString startDir)
{
    return ask(startDir, QString(), QFileDialog::AcceptOpen);
}

QCoro::Task<std::optional<QString>> WindowFileDialogs::pickImage(QString startDir)
{
    return ask(startDir, QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"), QFileDialog::AcceptOpen);
}

QCoro::Task<std::optional<QString>> WindowFileDialogs::saveFile(QString proposedPath)
{
    return ask(proposedPath, QString(), QFileDialog::AcceptSave);
}

QCoro::Task<std::optional<QString>> WindowFileDialogs::ask(const QString& directory, const QString& nameFilter,
    QFileDialog::AcceptMode mode)
{
    // Deleted once its answer is in: deleted on close, the dialog would go before the queued
    // `finished` that this waits for reached it, and the wait would never end.
    // A save proposes a whole path: the dialog opens in its folder with its name to be saved.
    const bool saving = mode == QFileDialog::AcceptSave;
    const QString start = existingFolder(saving ? QFileInfo(directory).path() : directory);
    QPointer<QFileDialog> dialog = new QFileDialog(m_window, QString(), start, nameFilter);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (saving) {
        dialog->selectFile(QFileInfo(directory).fileName());
    }
    // Within the screen the window stands on: the dialog's own wish can be taller than a small
    // screen, which would hide its buttons below the screen's edge.
    if (QScreen* screen = m_window ? m_window->screen() : QGuiApplication::primaryScreen()) {
        const QSize room = screen->availableGeometry().size() - QSize(0, kFrameAllowance);
        dialog->setMaximumSize(room);
        dialog->resize(dialog->sizeHint().boundedTo(room));
    }
    m_open = dialog;
    std::optional<QString> chosen;
    QFileDialog* shown = dialog.data();
    QObject::connect(shown, &QFileDialog::fileSelected, shown, [&chosen](const QString& path) { chosen = path; });
    dialog->open();
    const int result = co_await qCoro(shown, &QDialog::finished);
    if (dialog) {
        dialog->deleteLater();
    }
    if (result != QDialog::Accepted || !chosen || chosen->isEmpty())
        co_return std::nullopt;
    co_return chosen;
}

}  // namespace veskar
