#pragma once

#include "widgets/Themed.h"

#include <QWidget>

namespace veskar {

class ValueAnimation;

/// A thin indeterminate linear progress indicator: a primary-coloured stripe sweeping over a
/// faint track while shown.
class LoadingBar : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit LoadingBar(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void applyTheme() override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    ValueAnimation* m_sweep;
};

}  // namespace veskar
