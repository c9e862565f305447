/*
 * Builds a dialog around one line edit and ends it through finish(), with either the field's text
 * or the reset value. The constructor assembles the content first and then adds the buttons, reset
 * before submit; show() creates the dialog and hands it to openDialog(), whose task carries the
 * result.
 */
#include "widgets/InputDialog.h"

#include "l10n/AppLocalizations.h"
#include "widgets/PlainLabel.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace veskar {

InputDialog::InputDialog(const ListItemHost::InputRequest& request, QWidget* parent)
    : DialogOf(request.title, nullptr, parent), m_field(new QLineEdit(request.value))
{
    setObjectName(QStringLiteral("inputDialog"));
    auto* content = new QWidget;
    setContentWidth(300);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    m_field->setObjectName(QStringLiteral("inputField"));
    row->addWidget(m_field, 1);
    if (request.suffix) {
        auto* suffix = new PlainLabel(*request.suffix);
        suffix->setObjectName(QStringLiteral("inputSuffix"));
        row->addWidget(suffix);
    }
    setContent(content);
    const AppLocalizations& texts = appLocalizations();
    // The reset button only when it would change something, judged when the dialog opens.
    if (request.resetValue && request.value != *request.resetValue) {
        QPushButton* reset = addButton(texts.reset(), QStringLiteral("resetButton"));
        // The reset value is copied into the closure, because the request is only a reference and
        // may be gone by the time of the click.
        connect(reset, &QPushButton::clicked, this, [this, value = *request.resetValue] { finish(value); });
        addButtonSpacing(4);
    }
    QPushButton* submit = addButton(texts.submit(), QStringLiteral("submitButton"));
    const auto send = [this] {
        finish(m_field->text());
    };
    connect(submit, &QPushButton::clicked, this, send);
    connect(m_field, &QLineEdit::returnPressed, this, send);
    // Focus given to the dialog goes to the field, so typing can start at once.
    setFocusProxy(m_field);
}

QCoro::Task<std::optional<QString>> InputDialog::show(QWidget& context, const ListItemHost::InputRequest& request)
{
    return openDialog(&context, new InputDialog(request));
}

}  // namespace veskar
