#pragma once

#include "widgets/Theme.h"
#include "widgets/Themed.h"

#include <QWidget>

#include <functional>

namespace veskar {

/// One of the kit's icons drawn in a colour of the current theme (the on-surface-variant
/// colour unless told otherwise), at the theme's large icon size unless told otherwise.
class IconView : public Themed<QWidget> {
    Q_OBJECT
public:
    using ColorOf = std::function<QColor(const Theme& theme)>;
    explicit IconView(const QString& name, QWidget* parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString& name);
    void setColor(ColorOf color);
    /// 0: the theme's large icon size.
    void setIconSize(int size);
    QSize sizeHint() const override;

protected:
    void applyTheme() override;
    void paintEvent(QPaintEvent* event) override;

private:
    int side() const;

    QString m_name;
    ColorOf m_color;
    int m_size = 0;
};

}  // namespace veskar
