#pragma once

#include "model/Field.h"
#include "widgets/DialogOf.h"
#include "widgets/ListPageItem.h"

#include <QCoro/QCoroTask>

class QLabel;

namespace veskar {

class GrowingTextField;

/// The add and edit form of a list page: an optional key field and a value field. Confirm (the
/// button, or Enter in a field) checks that no field is empty (showing the failure under the
/// field and staying open) and closes with the value, or with the key and the value, each
/// without line breaks and blanks around it. The key takes up to two lines, the value up to
/// three.
class AddDialog : public DialogOf<ListPageItem> {
    Q_OBJECT
public:
    AddDialog(const QString& title, const std::optional<Field>& keyField, const Field& valueField,
        QWidget* parent = nullptr);

    GrowingTextField* keyEdit() const { return m_key; }
    GrowingTextField* valueEdit() const { return m_value; }
    /// Runs the checks; closes the dialog when all pass.
    void confirm();
    /// Opens the form over the window around `context`: the item it was confirmed with, or none.
    static QCoro::Task<std::optional<ListPageItem>> show(QWidget& context, const QString& title,
        const std::optional<Field>& keyField, const Field& valueField);

private:
    GrowingTextField* addField(const Field& field, int maxLines, const QString& name, QLabel*& error);
    bool check(GrowingTextField* edit, QLabel* error, const Field& field);
    /// What a field holds as an entry: one line, trimmed.
    static QString entered(const GrowingTextField* edit);

    std::optional<Field> m_keyField;
    Field m_valueField;
    GrowingTextField* m_key = nullptr;
    GrowingTextField* m_value = nullptr;
    QLabel* m_keyError = nullptr;
    QLabel* m_valueError = nullptr;
    QWidget* m_form;
};

}  // namespace veskar
