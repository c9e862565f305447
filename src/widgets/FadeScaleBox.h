#pragma once

#include "widgets/ChildSwapBox.h"

namespace veskar {

/// Anchored bottom-right; a new child enters fading in and growing from 80 % while the old
/// one fades out.
class FadeScaleBox : public ChildSwapBox {
    Q_OBJECT
public:
    explicit FadeScaleBox(QWidget* child = nullptr, const QString& key = {}, QWidget* parent = nullptr);
};

}  // namespace veskar
