#pragma once

#include "widgets/Themed.h"

#include <QWidget>

namespace veskar {

class ValueAnimation;

/// An indeterminate circular progress indicator in the primary colour; turns while shown.
class ProgressSpinner : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit ProgressSpinner(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    ValueAnimation* m_turn;
};

}  // namespace veskar
