#include "widgets/OptionsDialog.h"

#include "widgets/RadioRow.h"

#include <QVBoxLayout>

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

QCoro::Task<std::optional<QVariant>> OptionsDialog::show(QWidget& context, const ListItemHost::OptionsRequest& request)
{
    return openDialog(&context, new OptionsDialog(request));
}

}  // namespace veskar
