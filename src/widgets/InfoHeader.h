#pragma once

#include "widgets/Info.h"
#include "widgets/Themed.h"

#include <QMargins>
#include <QWidget>

#include <optional>

namespace veskar {

class IconView;
class TooltipText;

/// A row of the info's icon and label (small title style, on-surface-variant), one line,
/// with a tooltip when cut.
class InfoHeader : public Themed<QWidget> {
    Q_OBJECT
public:
    /// padding: none gives the theme's large spacing on every side.
    explicit InfoHeader(const Info& info, std::optional<QMargins> padding = std::nullopt, QWidget* parent = nullptr);
    void setInfo(const Info& info);
    const Info& info() const { return m_info; }
    /// The colour of the icon and the label in a scheme.
    static QColor contentColor(const ColorScheme& scheme);

protected:
    void applyTheme() override;

private:
    Info m_info;
    std::optional<QMargins> m_padding;
    IconView* m_icon;
    TooltipText* m_label;
};

}  // namespace veskar
