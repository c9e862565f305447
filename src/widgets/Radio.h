#pragma once

#include "widgets/Themed.h"

#include <QAbstractButton>

namespace veskar {

/// A radio button that shows whether its value is the chosen one; the owner of the group
/// decides what is chosen.
class Radio : public Themed<QAbstractButton> {
    Q_OBJECT
public:
    explicit Radio(bool selected = false, QWidget* parent = nullptr);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    QSize sizeHint() const override;

protected:
    void applyTheme() override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_selected;
};

}  // namespace veskar
