#pragma once

#include "widgets/CommonCard.h"

namespace veskar {

class TooltipText;

/// A filled, pressable card holding a text in the body-medium style; selectable.
class SettingTextCard : public CommonCard {
    Q_OBJECT
public:
    explicit SettingTextCard(const QString& text = {}, QWidget* parent = nullptr);
    QString text() const;
    void setText(const QString& text);

protected:
    void applyTheme() override;

private:
    TooltipText* m_text;
};

}  // namespace veskar
