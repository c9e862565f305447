#pragma once

#include "widgets/CommonCard.h"

namespace veskar {

/// A dashboard card of a fixed height (84 or 184), whatever its content asks for, so the
/// cards of one grid row line up.
class DashboardCard : public CommonCard {
    Q_OBJECT
public:
    explicit DashboardCard(int height, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return false; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int m_height;
};

}  // namespace veskar
