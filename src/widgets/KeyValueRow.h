#pragma once

#include "widgets/Theme.h"
#include "widgets/Themed.h"

#include <QWidget>

class QHBoxLayout;

namespace veskar {

class TooltipText;

/// A label and a value on one row, each cut with an ellipsis and a tooltip when it does not
/// fit; the value is right-aligned and takes at most valueMaxLines lines.
class KeyValueRow : public Themed<QWidget> {
    Q_OBJECT
public:
    struct Config {
        QString label;
        QString value;
        TextStyleOf labelStyle;  // none: body medium
        TextStyleOf valueStyle;
        int valueMaxLines = 1;
        bool valueFlexible = false;  // the value takes a share of the width (valueFlex to 1)
        int valueFlex = 1;
    };
    explicit KeyValueRow(Config config, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    void setValue(const QString& value);
    TooltipText* labelText() const { return m_label; }
    TooltipText* valueText() const { return m_value; }

protected:
    void applyTheme() override;

private:
    Config m_config;
    TooltipText* m_label;
    TooltipText* m_value;
    QHBoxLayout* m_row;
};

}  // namespace veskar
