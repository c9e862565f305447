#pragma once

#include "widgets/Themed.h"

#include <QWidget>

namespace veskar {

/// The left panel of the wide sign-in layout: the background picture under a dark layer, the
/// shield badge with the product's name and tagline in its centre, and the rights line.
class LoginInfoPanel : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit LoginInfoPanel(QWidget* parent = nullptr);

    void setTexts(const QString& tagline, const QString& rights);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_tagline;
    QString m_rights;
};

}  // namespace veskar
