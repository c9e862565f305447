#pragma once

#include "widgets/Themed.h"

#include <QWidget>

namespace veskar {

class ValueAnimation;

/// The check badge of a chosen colour: a small circle in the inverse primary colour holding
/// a check mark. A new colour (a theme change) is reached by a short colour animation.
class SelectIcon : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit SelectIcon(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    /// The badge's colour at this moment.
    QColor color() const;
    /// The colour the badge takes in a scheme.
    static QColor colorFor(const ColorScheme& scheme);
    ValueAnimation* animation() const { return m_animation; }

protected:
    void applyTheme() override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_from;
    QColor m_to;
    ValueAnimation* m_animation;
};

}  // namespace veskar
