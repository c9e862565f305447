#pragma once

#include <QWidget>

namespace veskar {

class EntrancePlayer;
class ValueAnimation;

/// Plays a fade-and-grow entrance the first time it is shown, never again.
class FadeScaleEnterBox : public QWidget {
    Q_OBJECT
public:
    explicit FadeScaleEnterBox(QWidget* child, QWidget* parent = nullptr);
    QWidget* child() const { return m_child; }
    EntrancePlayer* entrance() const { return m_player; }

private:
    QWidget* m_child;
    EntrancePlayer* m_player;
};

}  // namespace veskar
