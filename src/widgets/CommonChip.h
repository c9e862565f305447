#pragma once

#include "widgets/Themed.h"

#include <QAbstractButton>

namespace veskar {

enum class ChipType { action, delete_ };

/// A chip with an avatar icon and a label (body-medium); the delete chip adds a delete
/// mark. Both report presses with clicked().
class CommonChip : public Themed<QAbstractButton> {
    Q_OBJECT
public:
    CommonChip(const QString& label, ChipType type, const QString& avatarIcon = {}, QWidget* parent = nullptr);
    ChipType type() const { return m_type; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void applyTheme() override;
    void paintEvent(QPaintEvent* event) override;

private:
    int labelWidth() const;
    ChipType m_type;
    QString m_avatar;
};

}  // namespace veskar
