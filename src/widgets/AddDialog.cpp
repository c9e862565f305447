#include "widgets/AddDialog.h"

#include "l10n/AppLocalizations.h"

#include "widgets/GrowingTextField.h"
#include "widgets/PlainLabel.h"
#include <QPushButton>
#include <QVBoxLayout>

namespace veskar {

AddDialog::AddDialog(const QString& title, const std::optional<Field>& keyField, const Field& valueField,
    QWidget* parent)
    : DialogOf(title, nullptr, parent), m_keyField(keyField), m_valueField(valueField), m_form(new QWidget)
{
    setObjectName(QStringLiteral("addDialog"));
    setContentWidth(300);
    auto* column = new QVBoxLayout(m_form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    if (m_keyField)
        m_key = addField(*m_keyField, 2, QStringLiteral("keyField"), m_keyError);
    m_value = addField(m_valueField, 3, QStringLiteral("valueField"), m_valueError);
    setContent(m_form);
    QPushButton* ok = addButton(appLocalizations().confirm(), QStringLiteral("confirmButton"));
    connect(ok, &QPushButton::clicked, this, &AddDialog::confirm);
    setFocusProxy(m_key ? m_key : m_value);
}

GrowingTextField* AddDialog::addField(const Field& field, int maxLines, const QString& name, QLabel*& error)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* label = new PlainLabel(field.label);
    label->setObjectName(name + QStringLiteral("Label"));
    auto* edit = new GrowingTextField(field.value, maxLines);
    edit->setObjectName(name);
    error = new PlainLabel;
    error->setObjectName(name + QStringLiteral("Error"));
    QPalette palette = error->palette();
    palette.setColor(QPalette::WindowText, theme().colorScheme().error);
    error->setPalette(palette);
    error->hide();
    column->addWidget(label);
    column->addWidget(edit);
    column->addWidget(error);
    m_form->layout()->addWidget(box);
    return edit;
}

bool AddDialog::check(GrowingTextField* edit, QLabel* error, const Field& field)
{
    std::optional<QString> failure;
    // No trimming: a blank is a value like any other.
    if (edit->text().isEmpty())
        failure = appLocalizations().notEmpty();
    else if (field.validator)
        failure = field.validator(edit->text());
    error->setText(failure.value_or(QString()));
    error->setVisible(failure.has_value());
    return !failure;
}

void AddDialog::confirm()
{
    bool ok = true;
    if (m_key)
        ok = check(m_key, m_keyError, *m_keyField);
    ok = check(m_value, m_valueError, m_valueField) && ok;
    if (!ok)
        return;
    if (m_key) {
        finish(ListPageItem{m_key->text(), m_value->text()});
    } else {
        finish(ListPageItem{std::nullopt, m_value->text()});
    }
}

QCoro::Task<std::optional<ListPageItem>> AddDialog::show(QWidget& context, const QString& title,
    const std::optional<Field>& keyField, const Field& valueField)
{
    return openDialog(&context, new AddDialog(title, keyField, valueField));
}

}  // namespace veskar
