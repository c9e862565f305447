#pragma once

#include "widgets/Themed.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace veskar {

class Theme;

/// The pieces the buying and paying screens share: the loading and error views of a screen that
/// loads, the surface of their dialogs and the style of their filled buttons.
namespace LoadViews {

/// The child centred in a view of its own.
QWidget* centred(QWidget* child);
/// A spinner centred in a view of its own; the spinner is named `name`.
QWidget* loading(const QString& name);

/// The error view: the error's text centred above a Retry button.
struct ErrorView {
    QWidget* view = nullptr;
    QLabel* text = nullptr;
    QPushButton* retry = nullptr;
};
/// The text is named `name + "Error"`, the button `name + "Retry"`.
ErrorView error(const QString& name);

/// Pushes the page in a title bar of its own on the window's navigator around `context`, titled
/// from the catalogue again after a change of language; false (and the page deleted) without one.
bool pushTitled(QWidget* context, QWidget* page, std::function<QString()> title);

/// The style sheet of a button filled with the primary colour, dimmed while disabled.
QString filledButtonStyle(const Theme& theme);

}  // namespace LoadViews

/// The surface of the buying and paying dialogs: a rounded sheet in the dialog colour.
class DialogSurface : public Themed<QWidget> {
    Q_OBJECT
public:
    using Themed<QWidget>::Themed;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace veskar
