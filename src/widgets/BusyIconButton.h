#pragma once

#include "widgets/Themed.h"

#include <QWidget>

class QStackedLayout;

namespace veskar {

class IconButton;
class ProgressSpinner;

/// A title-bar action that stands in for its page's work: an icon button, and in its place a
/// spinner while the work it started (or another that takes its turn) runs. It takes the title
/// bar's action square; the page names it, connects the button and says when it is busy.
///
/// ```cpp
/// m_refreshAction = new BusyIconButton(QStringLiteral("sync"), QStringLiteral("noticeRefresh"));
/// connect(m_refreshAction->button(), &IconButton::clicked, this, [this] { fetchNotices(); });
/// m_refreshAction->setBusy(m_view->isLoading());
/// ```
class BusyIconButton : public Themed<QWidget> {
    Q_OBJECT
public:
    /// The button shows `icon`; the button is named `name`, the spinner `name` + "Spinner".
    BusyIconButton(const QString& icon, const QString& name, QWidget* parent = nullptr);

    IconButton* button() const { return m_button; }
    ProgressSpinner* spinner() const { return m_spinner; }
    /// The spinner shows in the button's place while busy.
    void setBusy(bool busy);
    bool isBusy() const;

protected:
    void applyTheme() override;

private:
    QStackedLayout* m_stack;
    IconButton* m_button;
    ProgressSpinner* m_spinner;
};

}  // namespace veskar
