#pragma once

#include "widgets/DialogOf.h"
#include "widgets/ListItemHost.h"

#include <QCoro/QCoroTask>

class QLineEdit;

namespace veskar {

/// Edits one text: submit (or Enter) closes with the field's text, reset closes with the
/// reset value; dismissing gives none. The text is not checked.
class InputDialog : public DialogOf<QString> {
    Q_OBJECT
public:
    explicit InputDialog(const ListItemHost::InputRequest& request, QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    /// Opens the dialog over the window around `context` and completes with its result.
    static QCoro::Task<std::optional<QString>> show(QWidget& context, const ListItemHost::InputRequest& request);

private:
    QLineEdit* m_field;
};

}  // namespace veskar
