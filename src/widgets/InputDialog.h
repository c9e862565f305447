#pragma once

#include "widgets/CommonDialog.h"
#include "widgets/ListItemHost.h"

#include <QCoro/QCoroTask>

class QLineEdit;

namespace veskar {

class Navigator;

/// Edits one text: submit (or Enter) closes with the field's text, reset closes with the
/// reset value; dismissing gives none. The text is not checked.
class InputDialog : public CommonDialog {
    Q_OBJECT
public:
    explicit InputDialog(const ListItemHost::InputRequest& request, QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    /// Opens the dialog on the navigator and completes with its result.
    static QCoro::Task<std::optional<QString>> show(Navigator& navigator, ListItemHost::InputRequest request);

private:
    QLineEdit* m_field;
};

}  // namespace veskar
