#pragma once

#include "widgets/ListItem.h"

namespace veskar {

class Switch;

/// A row with a switch at its end. A tap anywhere on the row, or on the switch, toggles it
/// and reports the new state with toggled(bool); setValue shows a value changed elsewhere
/// without reporting it. The row's own trailing part is not shown.
class SwitchRow : public ListItem {
    Q_OBJECT
public:
    explicit SwitchRow(const QString& title = {}, bool value = false, QWidget* parent = nullptr);

    bool value() const;
    void setValue(bool value);
    Switch* control() const { return m_switch; }
    bool isTappable() const override { return true; }

signals:
    void toggled(bool value);

protected:
    QMargins defaultPadding() const override;
    void onActivated() override;
    QWidget* formTrailing() const override;
    bool showsOwnTrailing() const override { return false; }

private:
    Switch* m_switch;
};

}  // namespace veskar
