#include "widgets/OptionsDialog.h"

#include "widgets/RadioRow.h"

#include <QKeyEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace veskar {

OptionsDialog::OptionsDialog(const ListItemHost::OptionsRequest& request, QWidget* parent)
    : DialogOf(request.title, nullptr, parent)
{
    setObjectName(QStringLiteral("optionsDialog"));
    auto* content = new QWidget;
    content->setFixedWidth(250);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(8, 16, 8, 16);
    column->setSpacing(0);
    for (const QVariant& option : request.options) {
        const QString label = request.textBuilder ? request.textBuilder(option) : option.toString();
        auto* row = new RadioRow(label, option, request.value);
        row->setObjectName(QStringLiteral("optionRow"));
        row->setPadding(QMargins(12, 0, 16, 0));
        row->setHorizontalTitleGap(8);
        connect(row, &RadioRow::chosen, this, [this](const QVariant& value) { finish(value); });
        column->addWidget(row);
        m_rows.append(row);
    }
    setContent(content);
}

void OptionsDialog::showEvent(QShowEvent* event)
{
    DialogOf::showEvent(event);
    // Keyboard users start on the current option, where Enter keeps it and the arrows lead on.
    // (The window coming back from being minimised leaves the focus where it was.)
    if (m_rows.isEmpty() || event->spontaneous()) {
        return;
    }
    const auto current =
        std::find_if(m_rows.begin(), m_rows.end(), [](const RadioRow* row) { return row->isSelected(); });
    (current != m_rows.end() ? *current : m_rows.first())->setFocus(Qt::OtherFocusReason);
}

void OptionsDialog::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const auto focused = std::find(m_rows.begin(), m_rows.end(), focusWidget());
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && focused != m_rows.end()) {
        const qsizetype at = std::distance(m_rows.begin(), focused) + (key == Qt::Key_Down ? 1 : -1);
        m_rows.at(std::clamp<qsizetype>(at, 0, m_rows.size() - 1))->setFocus(Qt::TabFocusReason);
        event->accept();
        return;
    }
    DialogOf::keyPressEvent(event);
}

QCoro::Task<std::optional<QVariant>> OptionsDialog::show(QWidget& context, const ListItemHost::OptionsRequest& request)
{
    return openDialog(&context, new OptionsDialog(request));
}

}  // namespace veskar
