#pragma once

#include "widgets/Themed.h"

#include <QWidget>

namespace veskar {

class TooltipText;

/// A label centred in the space, in the bold medium title style: the empty state of lists.
class NullStatus : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit NullStatus(const QString& label = {}, QWidget* parent = nullptr);
    QString label() const;
    void setLabel(const QString& label);

private:
    TooltipText* m_text;
};

}  // namespace veskar
