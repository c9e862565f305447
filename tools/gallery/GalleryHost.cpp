/*
 * Shows a request as a QInputDialog over the gallery window, suspends the coroutine until that
 * dialog finishes, and returns the answer, or nullopt if it was not accepted.
 */
#include "GalleryHost.h"

#include <QCoro/QCoroSignal>
#include <QInputDialog>
#include <QPointer>

namespace veskar {

QCoro::Task<std::optional<QString>> GalleryHost::showInputDialog(InputRequest request)
{
    QPointer<QInputDialog> dialog = new QInputDialog(m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(request.title);
    dialog->setLabelText(request.title);
    dialog->setTextValue(request.value);
    dialog->open();
    // open() returns at once, so the coroutine waits here for the user.
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    // The dialog deletes itself on closing, so the QPointer is checked before the text is read.
    if (result != QDialog::Accepted || !dialog)
        co_return std::nullopt;
    co_return dialog->textValue();
}

QCoro::Task<std::optional<QVariant>> GalleryHost::showOptionsDialog(OptionsRequest request)
{
    QPointer<QInputDialog> dialog = new QInputDialog(m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(request.title);
    dialog->setLabelText(request.title);
    QStringList labels;
    for (const QVariant& option : request.options)
        labels.append(request.textBuilder(option));
    dialog->setComboBoxItems(labels);
    dialog->setTextValue(request.textBuilder(request.value));
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (result != QDialog::Accepted || !dialog)
        co_return std::nullopt;
    // Labels and options share their indexes, so the label's position finds the option; of equal
    // labels the first wins.
    const qsizetype at = labels.indexOf(dialog->textValue());
    co_return at >= 0 ? std::optional<QVariant>(request.options[at]) : std::nullopt;
}

}  // namespace veskar
