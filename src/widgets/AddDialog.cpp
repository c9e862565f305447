/*
 * Builds a form of one or two checked text fields and turns it into a ListPageItem. The confirm
 * button and each field's submitted signal both lead to confirm(), which calls finish() only when
 * the checks pass. Checks and result read the text through entered(), so what was validated is
 * what is returned.
 */
#include "widgets/AddDialog.h"

#include "l10n/AppLocalizations.h"

#include "widgets/GrowingTextField.h"
#include "widgets/PlainLabel.h"
#include <QPushButton>
#include <QRegularExpression>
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
    // Focus given to the dialog goes to its first field: the key if there is one, else the value.
    setFocusProxy(m_key ? m_key : m_value);
}

// Needs the layout of m_form to exist already. The hidden error label is handed back through
// `error`, for check() to fill later.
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
    edit->setOneEntry(true);
    connect(edit, &GrowingTextField::submitted, this, &AddDialog::confirm);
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

QString AddDialog::entered(const GrowingTextField* edit)
{
    // An entry is one line: a line break pasted or typed in it, or blanks around it, would be
    // stored as part of a domain, an address or a host name.
    QString text = edit->text();
    // Breaks are removed, not turned into blanks: "exam\r\nple " gives "example".
    text.replace(QRegularExpression(QStringLiteral("[\\r\\n\\x{2028}\\x{2029}]+")), QString());
    return text.trimmed();
}

// Empty text fails before the validator is asked, and a field without a validator takes any other
// text. The error label is set on each call, so a passing retry clears and hides the earlier
// failure.
bool AddDialog::check(GrowingTextField* edit, QLabel* error, const Field& field)
{
    std::optional<QString> failure;
    const QString text = entered(edit);
    if (text.isEmpty()) {
        failure = appLocalizations().notEmpty();
    } else if (field.validator) {
        failure = field.validator(text);
    }
    error->setText(failure.value_or(QString()));
    error->setVisible(failure.has_value());
    return !failure;
}

void AddDialog::confirm()
{
    bool ok = true;
    // m_key is set only when m_keyField holds a field, so dereferencing it here is valid.
    if (m_key)
        ok = check(m_key, m_keyError, *m_keyField);
    // check() stands left of `&& ok` so that the value's error shows even when the key has already
    // failed.
    ok = check(m_value, m_valueError, m_valueField) && ok;
    if (!ok)
        return;
    if (m_key) {
        finish(ListPageItem{entered(m_key), entered(m_value)});
    } else {
        finish(ListPageItem{std::nullopt, entered(m_value)});
    }
}

QCoro::Task<std::optional<ListPageItem>> AddDialog::show(QWidget& context, const QString& title,
    const std::optional<Field>& keyField, const Field& valueField)
{
    return openDialog(&context, new AddDialog(title, keyField, valueField));
}

}  // namespace veskar
