#pragma once

#include "model/Field.h"
#include "widgets/CommonDialog.h"
#include "widgets/ListPageItem.h"

#include <QCoro/QCoroTask>

class QLabel;

namespace veskar {

class GrowingTextField;
class Navigator;

/// The add and edit form of a list page: an optional key field and a value field. Confirm
/// checks that no field is empty (showing the failure under the field and staying open) and
/// closes with the value, or with the key and the value. The key takes up to two lines, the
/// value up to three.
class AddDialog : public CommonDialog {
    Q_OBJECT
public:
    AddDialog(const QString& title, const std::optional<Field>& keyField, const Field& valueField,
        QWidget* parent = nullptr);

    GrowingTextField* keyEdit() const { return m_key; }
    GrowingTextField* valueEdit() const { return m_value; }
    /// Runs the checks; closes the dialog when all pass.
    void confirm();
    static QCoro::Task<std::optional<ListPageItem>> show(Navigator& navigator, QString title,
        std::optional<Field> keyField, Field valueField);

private:
    GrowingTextField* addField(const Field& field, int maxLines, const QString& name, QLabel*& error);
    bool check(GrowingTextField* edit, QLabel* error, const Field& field);

    std::optional<Field> m_keyField;
    Field m_valueField;
    GrowingTextField* m_key = nullptr;
    GrowingTextField* m_value = nullptr;
    QLabel* m_keyError = nullptr;
    QLabel* m_valueError = nullptr;
    QWidget* m_form;
};

}  // namespace veskar
