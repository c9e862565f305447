#pragma once

#include "widgets/ChildSwapBox.h"

namespace veskar {

/// Replacing the child fades through: the old fades out, then the new fades in growing from
/// 92 %; aligned to the start edge, centred vertically.
class FadeBox : public ChildSwapBox {
    Q_OBJECT
public:
    explicit FadeBox(QWidget* child = nullptr, const QString& key = {}, QWidget* parent = nullptr);
};

}  // namespace veskar
