#pragma once

#include "widgets/Theme.h"

#include <QAbstractButton>

namespace veskar {

/// A Material switch that shows the value it is given and reports the requested new
/// value; the owner decides whether the value changes.
class Switch : public QAbstractButton {
    Q_OBJECT
public:
    Switch(bool value, const Theme& theme, QWidget* parent = nullptr);
    bool value() const { return m_value; }
    void setValue(bool value);
    QSize sizeHint() const override { return {52, 32}; }

signals:
    void changeRequested(bool value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_value;
    Theme m_theme;
};

/// A radio button that shows whether its value is the chosen one.
class Radio : public QAbstractButton {
    Q_OBJECT
public:
    Radio(bool selected, const Theme& theme, QWidget* parent = nullptr);
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_selected;
    Theme m_theme;
};

}  // namespace veskar
