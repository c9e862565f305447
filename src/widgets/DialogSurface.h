#pragma once

#include "widgets/Themed.h"

#include <QWidget>

namespace veskar {

/// The surface of a dialog drawn by its page: a rounded sheet in the dialog colour. A dialog
/// closes only the route that shows it, never whatever lies on top.
class DialogSurface : public Themed<QWidget> {
    Q_OBJECT
public:
    using Themed<QWidget>::Themed;

    /// Closes the dialog with no result; nothing when it is not open.
    void dismiss();

protected:
    void paintEvent(QPaintEvent* event) override;
    /// Whether the dialog is shown and its route has not begun to close.
    bool isShownInRoute() const;
    /// Closes the dialog's route as finished; the dialog keeps its result itself.
    void closeRouteFinished();
};

}  // namespace veskar
