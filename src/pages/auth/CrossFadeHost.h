#pragma once

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace veskar {

/// Shows one widget over its whole area; a new one fades in over the old one, which is
/// deleted once the new one is fully shown.
class CrossFadeHost : public QWidget {
    Q_OBJECT
public:
    explicit CrossFadeHost(int durationMs = 300, QWidget* parent = nullptr);

    void setDuration(int durationMs) { m_duration = durationMs; }
    QWidget* current() const { return m_current; }
    /// The host takes the widget.
    void setCurrent(QWidget* widget);
    /// Ends a running fade at once.
    void finish();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void retireOld();

    int m_duration;
    QPointer<QWidget> m_current;
    QPointer<QWidget> m_old;
    QVariantAnimation* m_fade;
};

}  // namespace veskar
