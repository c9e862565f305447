#pragma once

#include "widgets/Themed.h"

#include <QWidget>

namespace veskar {

class TooltipText;

/// The title row of a section: one line in the primary colour, with a tooltip when cut.
class ListHeader : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit ListHeader(const QString& title = {}, QWidget* parent = nullptr);
    QString title() const;
    void setTitle(const QString& title);

protected:
    void applyTheme() override;

private:
    TooltipText* m_text;
};

}  // namespace veskar
