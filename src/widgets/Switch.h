#pragma once

#include "widgets/Themed.h"

#include <QAbstractButton>

namespace veskar {

class ValueAnimation;

/// A Material switch: a checkable button whose track keeps one size while the thumb slides,
/// grows and changes colour. Every difference between off and on is drawn at one animated
/// progress (0 off, 1 on). clicked(bool) reports the user's toggles, toggled(bool) every
/// change; setChecked shows a value set elsewhere.
class Switch : public Themed<QAbstractButton> {
    Q_OBJECT
public:
    explicit Switch(bool checked = false, QWidget* parent = nullptr);

    /// The toggle progress: 0 off, 1 on, between while it moves.
    double progress() const;
    ValueAnimation* animation() const { return m_animation; }
    /// The track within the widget (the rest is room for the focus ring).
    QRectF trackRect() const;
    QSize sizeHint() const override;

protected:
    void applyTheme() override;
    void paintEvent(QPaintEvent* event) override;

private:
    ValueAnimation* m_animation;
};

}  // namespace veskar
