#pragma once

#include "model/Enums.h"
#include "widgets/Themed.h"

#include <QAbstractButton>

namespace veskar {

/// One destination of the home navigation: the page's icon, in a filled circle when selected,
/// and its label under it when labels are shown.
class NavigationDestination : public Themed<QAbstractButton> {
    Q_OBJECT
public:
    NavigationDestination(PageLabel label, bool showLabel, QWidget* parent = nullptr);

    PageLabel label() const { return m_label; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    bool showsLabel() const { return m_showLabel; }
    QSize sizeHint() const override;

protected:
    void retranslate() override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    PageLabel m_label;
    bool m_showLabel;
    bool m_selected = false;
};

}  // namespace veskar
