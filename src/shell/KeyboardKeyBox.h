#pragma once

#include "widgets/CommonCard.h"

namespace veskar {

/// One physical key of a hotkey as a small filled card with the key's label (the hotkey
/// settings page shows a combination as a row of these).
class KeyboardKeyBox : public CommonCard {
    Q_OBJECT

public:
    explicit KeyboardKeyBox(int key, QWidget* parent = nullptr);

    QString label() const { return m_label; }

private:
    QString m_label;
};

}  // namespace veskar
