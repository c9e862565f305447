/*
 * Places a label and a value side by side and passes text changes straight to the two TooltipText
 * children. The configuration decides once, in the constructor, how they share the width;
 * applyTheme() later changes only the gap between them.
 */
#include "widgets/KeyValueRow.h"

#include "widgets/TooltipText.h"

#include <QHBoxLayout>

namespace veskar {

// The children read m_config rather than the moved-from parameter, which works because m_config is
// declared, and so initialised, before them.
KeyValueRow::KeyValueRow(Config config, QWidget* parent)
    : Themed<QWidget>(parent), m_config(std::move(config)),
      m_label(new TooltipText(m_config.label, m_config.labelStyle)),
      m_value(new TooltipText(m_config.value, m_config.valueStyle)), m_row(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("keyValueRow"));
    m_label->setObjectName(QStringLiteral("keyValueLabel"));
    m_value->setObjectName(QStringLiteral("keyValueValue"));
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Zero or a negative count is raised to one line.
    m_value->setMaxLines(std::max(1, m_config.valueMaxLines));
    m_row->setContentsMargins(0, 0, 0, 0);
    if (m_config.valueFlexible) {
        m_row->addWidget(m_label, 1);
        // The stretches are relative: a valueFlex of 2 aims at two thirds of the width for the
        // value.
        m_row->addWidget(m_value, std::max(1, m_config.valueFlex));
    } else {
        // The value takes its natural width first; the label gets the rest.
        m_value->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        m_row->addWidget(m_label, 1);
        m_row->addWidget(m_value, 0);
    }
    applyTheme();
}

void KeyValueRow::setLabel(const QString& label)
{
    m_label->setFullText(label);
}

void KeyValueRow::setValue(const QString& value)
{
    m_value->setFullText(value);
}

void KeyValueRow::applyTheme()
{
    m_row->setSpacing(theme().tokens().spacing.m);
}

}  // namespace veskar
