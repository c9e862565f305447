#pragma once

#include "widgets/Themed.h"

#include <QWidget>

namespace veskar {

/// The surface of a sheet: a side sheet's title bar (the title at the start and a close
/// button in a 56 × 56 box) above the body, or a bottom sheet's drag handle above it.
class SheetFrame : public Themed<QWidget> {
    Q_OBJECT
public:
    enum class Form { side, bottom };
    SheetFrame(Form form, QWidget* body, const QString& title = {}, QWidget* parent = nullptr);

    Form form() const { return m_form; }
    QWidget* body() const { return m_body; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Form m_form;
    QWidget* m_body;
};

}  // namespace veskar
