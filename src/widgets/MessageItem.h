#pragma once

#include "model/CommonMessage.h"
#include "widgets/Themed.h"

#include <QWidget>

#include <chrono>

namespace veskar {

class ToastTimers;
class ValueAnimation;

/// One toast: slides in from the left while fading in, stays until its message's duration has
/// passed since it appeared, slides out again and then asks to be removed. Its card holds the
/// text in at most five lines. It never takes pointer input.
class MessageItem : public Themed<QWidget> {
    Q_OBJECT
public:
    /// Starts sliding in at once; `slide` is the length of each slide.
    MessageItem(CommonMessage message, ToastTimers& timers, std::chrono::milliseconds slide, QWidget* parent = nullptr);

    const CommonMessage& message() const { return m_message; }
    /// The widest the item may be; its text wraps within it.
    void setMaxWidth(int width);
    QSize sizeHint() const override;
    /// The horizontal offset in item widths (-1 hidden to the left, 0 in place) and the
    /// opacity, both from the slide's progress.
    double slideOffset() const;
    double opacity() const;
    bool isLeaving() const { return m_leaving; }
    /// The lines the text is shown in.
    QStringList lines() const;

signals:
    /// The slide moved; the holder places the item again.
    void moved();
    /// The item has slid out; the holder drops its message.
    void removeRequested(const CommonMessage& message);

protected:
    void applyTheme() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void slideOut();
    int textWidth() const;

    CommonMessage m_message;
    ToastTimers& m_timers;
    std::chrono::milliseconds m_slide;
    ValueAnimation* m_animation;
    int m_maxWidth = 400;
    bool m_leaving = false;
};

}  // namespace veskar
