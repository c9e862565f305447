#pragma once

#include "widgets/Themed.h"

#include <QTimer>
#include <QWidget>

#include <chrono>

namespace veskar {

/// A short message over the bottom of the home page, in the error colours, gone after a few
/// seconds or when a newer message takes its place.
class HomeSnackBar : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit HomeSnackBar(QWidget* parent = nullptr);

    void showError(const QString& text, std::chrono::milliseconds duration = std::chrono::seconds(4));
    QString text() const { return m_text; }
    /// Places the bar at the bottom of its parent, clear of `bottomInset` pixels.
    void place(int bottomInset);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QTimer m_timer;
    int m_bottomInset = 0;
};

}  // namespace veskar
