/*
 * Shows an icon beside a label that takes the remaining width, both coloured by contentColor()
 * through functions of the theme. The constructor creates the children and the layout before it
 * calls applyTheme(), which relies on them to set margins, spacing, icon name and icon size.
 */
#include "widgets/InfoHeader.h"

#include "widgets/IconView.h"
#include "widgets/TooltipText.h"

#include <QHBoxLayout>

namespace veskar {

InfoHeader::InfoHeader(const Info& info, std::optional<QMargins> padding, QWidget* parent)
    : Themed<QWidget>(parent), m_info(info), m_padding(padding), m_icon(new IconView(info.iconName)),
      m_label(new TooltipText(info.label,
          [](const Theme& t) { return t.textTheme().titleSmall.withColor(contentColor(t.colorScheme())); }))
{
    setObjectName(QStringLiteral("infoHeader"));
    m_icon->setObjectName(QStringLiteral("infoIcon"));
    m_icon->setColor([](const Theme& t) { return contentColor(t.colorScheme()); });
    m_label->setObjectName(QStringLiteral("infoLabel"));
    auto* row = new QHBoxLayout(this);
    row->addWidget(m_icon);
    row->addWidget(m_label, 1);
    applyTheme();
}

QColor InfoHeader::contentColor(const ColorScheme& scheme)
{
    return scheme.onSurfaceVariant.isValid() ? scheme.onSurfaceVariant : scheme.onSurface;
}

void InfoHeader::setInfo(const Info& info)
{
    m_info = info;
    // applyTheme() passes on the icon name but not the label, so the text is set here.
    m_label->setFullText(info.label);
    applyTheme();
}

void InfoHeader::applyTheme()
{
    const auto& tokens = theme().tokens();
    const int padding = tokens.spacing.l;
    // A given padding wins even when it is all zeros; only an absent one falls back to the theme.
    layout()->setContentsMargins(m_padding.value_or(QMargins(padding, padding, padding, padding)));
    layout()->setSpacing(tokens.spacing.s);
    m_icon->setName(m_info.iconName);
    m_icon->setIconSize(tokens.sizes.icon);
}

}  // namespace veskar
