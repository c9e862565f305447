#pragma once

#include "widgets/Themed.h"

#include <QWidget>

class QVBoxLayout;

namespace veskar {

/// The rounded card a signed-out form sits in on the narrow and gradient layouts; its width
/// follows the window (90 % of it, at most 400).
class AuthCard : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit AuthCard(QWidget* parent = nullptr);

    QVBoxLayout* column() const { return m_column; }
    /// Takes the width for a window of the given width.
    void fitWindow(int windowWidth);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_column;
};

}  // namespace veskar
