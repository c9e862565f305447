/*
 * Builds a pressable card around a row of text, optional chevron and switch, and can tie the
 * switch to a setting. A user's move goes from Switch::clicked through switched() to the bound
 * writer; a change of the source comes back the other way through showValue().
 */
#include "pages/dashboard/SwitchCard.h"

#include "control/Watchable.h"
#include "widgets/IconView.h"
#include "widgets/Switch.h"
#include "widgets/TooltipText.h"

#include <QHBoxLayout>

namespace veskar {

SwitchCard::SwitchCard(const Info& info, const QString& text, bool chevron, QWidget* parent) : DashboardCard(84, parent)
{
    setInfo(info);
    setPressable(true);
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(16, 0, 12, 10);
    row->setSpacing(4);
    m_text = new TooltipText(text, [](const Theme& t) { return t.textTheme().titleSmall.adjustSize(-2).toLight(); });
    m_text->setObjectName(QStringLiteral("switchCardText"));
    row->addWidget(m_text, 1);
    if (chevron) {
        auto* icon = new IconView(QStringLiteral("chevron"));
        icon->setFixedSize(16, 16);
        row->addWidget(icon);
        row->addStretch();
    }
    m_switch = new Switch(false);
    m_switch->setObjectName(QStringLiteral("switchCardSwitch"));
    row->addWidget(m_switch, 0, Qt::AlignRight | Qt::AlignVCenter);
    setChild(body);
    // Only the user's own moves count; a shown value is no switch.
    connect(m_switch, &Switch::clicked, this, &SwitchCard::switched);
    connect(this, &CommonCard::clicked, this, &SwitchCard::pressed);
}

void SwitchCard::showValue(bool on)
{
    m_switch->setChecked(on);
}

bool SwitchCard::shownValue() const
{
    return m_switch->isChecked();
}

void SwitchCard::bindValue(const Watchable& source, std::function<bool()> read, std::function<void(bool)> write)
{
    // Shown once by hand, as the signal tells of later changes only.
    showValue(read());
    connect(&source, &Watchable::changed, this, [this, read] { showValue(read()); });
    // The writer hangs on switched(), which showValue() does not emit, so a value read from the
    // source is not written back to it. Both connections end with the card, but whatever `read`
    // and `write` refer to must live as long as it does.
    connect(this, &SwitchCard::switched, this, std::move(write));
}

}  // namespace veskar
