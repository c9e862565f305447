#pragma once

#include "widgets/ListItem.h"

#include <QVariant>

namespace veskar {

class Radio;

/// A row with a radio button before its title, standing for one value of a group. A tap
/// reports chosen(value), also when the row is already the chosen one; the owner of the
/// group shows the choice with setGroupValue.
class RadioRow : public ListItem {
    Q_OBJECT
public:
    RadioRow(const QString& title, const QVariant& value, const QVariant& groupValue, QWidget* parent = nullptr);

    QVariant value() const { return m_value; }
    void setValue(const QVariant& value);
    QVariant groupValue() const { return m_groupValue; }
    void setGroupValue(const QVariant& groupValue);
    bool isSelected() const;
    Radio* control() const { return m_radio; }
    bool isTappable() const override { return true; }

signals:
    void chosen(const QVariant& value);

protected:
    QMargins defaultPadding() const override;
    void onActivated() override;
    QWidget* formLeading() const override;
    /// The row's own trailing part, shown in the custom-row form too.
    QWidget* formTrailing() const override { return trailing(); }

private:
    void showSelection();

    QVariant m_value;
    QVariant m_groupValue;
    Radio* m_radio;
};

}  // namespace veskar
