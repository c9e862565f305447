#pragma once

#include "widgets/DialogOf.h"
#include "widgets/ListItemHost.h"

#include <QCoro/QCoroTask>

class QScrollArea;

namespace veskar {

class RadioRow;

/// Picks one of several options: a radio row per option, the current one marked; choosing a
/// row closes with its option, dismissing gives none. No buttons. It opens with the focus on the
/// current option; Up and Down move it between the options. In a window too low for all of them
/// the options scroll, each keeping its height.
class OptionsDialog : public DialogOf<QVariant> {
    Q_OBJECT
public:
    explicit OptionsDialog(const ListItemHost::OptionsRequest& request, QWidget* parent = nullptr);

    QList<RadioRow*> rows() const { return m_rows; }
    /// Opens the dialog over the window around `context` and completes with the chosen option.
    static QCoro::Task<std::optional<QVariant>> show(QWidget& context, const ListItemHost::OptionsRequest& request);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    /// Focuses the row and scrolls it into sight.
    void focusRow(RadioRow* row, Qt::FocusReason reason);

    QList<RadioRow*> m_rows;
    QScrollArea* m_scroll = nullptr;
};

}  // namespace veskar
