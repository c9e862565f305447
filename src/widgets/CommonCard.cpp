#include "widgets/CommonCard.h"

#include "widgets/ColorExtension.h"
#include "widgets/FadeBoxes.h"
#include "widgets/Icons.h"
#include "widgets/TooltipText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace veskar {

InfoHeader::InfoHeader(const Info& info, const Theme& theme, std::optional<QMargins> padding, QWidget* parent)
    : QWidget(parent)
{
    const QColor color = theme.colorScheme().onSurfaceVariant;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(padding.value_or(QMargins(16, 16, 16, 16)));
    row->setSpacing(8);
    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("infoIcon"));
    icon->setPixmap(Icons::pixmap(info.iconName, color, 20));
    row->addWidget(icon);
    auto* label = new TooltipText(info.label, theme.textTheme().titleSmall.withColor(color), theme);
    label->setObjectName(QStringLiteral("infoLabel"));
    row->addWidget(label, 1);
}

CommonCard::CommonCard(Config config, const Theme& theme, QWidget* parent)
    : QAbstractButton(parent), m_config(std::move(config)), m_theme(theme)
{
    setObjectName(QStringLiteral("commonCard"));
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(isInteractive() ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(isInteractive() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (m_config.info)
        layout->addWidget(new InfoHeader(*m_config.info, theme, QMargins(16, 16, 16, 0)));
    if (m_config.child)
        layout->addWidget(m_config.child, 1);
    if (m_config.selectOverlay) {
        m_config.selectOverlay->setParent(this);
        m_config.selectOverlay->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_config.selectOverlay->setVisible(overlayShown());
        m_config.selectOverlay->raise();
    }
    if (isInteractive())
        connect(this, &QAbstractButton::clicked, this, [this] { m_config.onPressed(); });
    if (m_config.enterAnimation)
        m_entrance = new EntrancePlayer(this);
}

bool CommonCard::overlayShown() const
{
    return m_config.selectOverlay && m_config.isSelected;
}

QColor CommonCard::borderColor(const ColorScheme& s, bool selected, Interaction interaction)
{
    if (interaction.any())
        return selected ? ColorExtension::toLight(s.primary) : ColorExtension::toLighter(s.primary);
    return selected ? s.primary : ColorExtension::toSoft(s.onSurface);
}

QColor CommonCard::backgroundColor(const ColorScheme& s, CommonCardType type, bool selected,
                                   Interaction interaction)
{
    if (selected)
        return s.secondaryContainer;
    if (type == CommonCardType::filled)
        return s.surfaceContainer;
    if (interaction.any())
        return ColorExtension::withOpacity(s.primary, interaction.pressed ? 0.12 : 0.08);
    return s.surface;
}

CommonCard::Interaction CommonCard::interaction() const
{
    if (!isInteractive())
        return {};
    return {underMouse(), hasFocus(), isDown()};
}

QSize CommonCard::sizeHint() const
{
    return layout() ? layout()->sizeHint() : QSize(120, 80);
}

bool CommonCard::hasHeightForWidth() const
{
    return layout() && layout()->hasHeightForWidth();
}

int CommonCard::heightForWidth(int width) const
{
    return layout() ? layout()->totalHeightForWidth(width) : -1;
}

void CommonCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Without a press handler the card shows its resting, unselected look.
    const bool selected = isInteractive() && m_config.isSelected;
    const Interaction state = interaction();
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(borderColor(m_theme.colorScheme(), selected, state), 1));
    p.setBrush(backgroundColor(m_theme.colorScheme(), m_config.type, selected, state));
    p.drawRoundedRect(r, m_config.radius, m_config.radius);
}

void CommonCard::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    if (m_config.selectOverlay)
        m_config.selectOverlay->setGeometry(rect());
}

void CommonCard::mousePressEvent(QMouseEvent* event)
{
    if (!isInteractive()) {
        event->ignore();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void CommonCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (!isInteractive()) {
        event->ignore();
        return;
    }
    QAbstractButton::mouseReleaseEvent(event);
}

}  // namespace veskar
