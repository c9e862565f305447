/*
 * Paints the whole panel by hand, with no child widgets: backdrop, dimming, then a centred block
 * of badge, name and tagline, and the rights line at the bottom. setTexts() only stores its
 * strings and asks for a repaint.
 */
#include "pages/auth/LoginInfoPanel.h"

#include "pages/auth/LoginBackground.h"
#include "shell/AppIcon.h"
#include "widgets/Icons.h"
#include "widgets/IsolatedText.h"

#include <QPainter>

namespace veskar {
namespace {

constexpr int kLoginInfoPanelBadge = 160;
constexpr int kShield = 72;

}  // namespace

LoginInfoPanel::LoginInfoPanel(QWidget* parent) : Themed<QWidget>(parent)
{
    setObjectName(QStringLiteral("loginInfoPanel"));
}

void LoginInfoPanel::setTexts(const QString& tagline, const QString& rights)
{
    m_tagline = tagline;
    m_rights = rights;
    update();
}

void LoginInfoPanel::paintEvent(QPaintEvent*)
{
    const Theme& t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    LoginBackground::paint(p, rect(), t);
    // A 40 percent black veil keeps the white text readable on bright theme colours.
    p.fillRect(rect(), QColor(0, 0, 0, 102));

    const QFont title = t.font(t.textTheme().headlineLarge.toBold());
    const QFont body = t.font(t.textTheme().bodyLarge);
    const int titleHeight = QFontMetrics(title).height();
    // Room for two lines of tagline, whatever its real length, so the block does not shift with
    // the text.
    const int bodyHeight = QFontMetrics(body).height() * 2;
    const int block = kLoginInfoPanelBadge + 24 + titleHeight + 12 + bodyHeight;
    // With a title 40 high and body lines of 20, the block is 160 + 24 + 40 + 12 + 40 = 276; a
    // panel 600 high then starts it at 162.
    int y = (height() - block) / 2;
    const QRectF badge((width() - kLoginInfoPanelBadge) / 2.0, y, kLoginInfoPanelBadge, kLoginInfoPanelBadge);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(QColor(255, 255, 255, 50));
    // Inset by 1, half the pen's width, so the outline stays inside the badge.
    p.drawEllipse(badge.adjusted(1, 1, -1, -1));
    p.drawPixmap(QRectF(badge.center().x() - kShield / 2.0, badge.center().y() - kShield / 2.0, kShield, kShield),
        Icons::pixmap(QStringLiteral("shield"), Qt::white, kShield), QRectF());
    y += kLoginInfoPanelBadge + 24;
    p.setPen(Qt::white);
    p.setFont(title);
    // Each text reads in its own direction: under a right-to-left layout the Latin rights line
    // would otherwise end in a period on its left.
    IsolatedText::draw(p, QRect(16, y, width() - 32, titleHeight), Qt::AlignCenter, AppIcon::displayName());
    y += titleHeight + 12;
    p.setFont(body);
    p.setPen(QColor(255, 255, 255, 220));
    IsolatedText::draw(p, QRect(24, y, width() - 48, bodyHeight), Qt::AlignHCenter | Qt::AlignTop, m_tagline,
        Qt::TextWordWrap);
    const QFont small = t.font(t.textTheme().bodySmall);
    p.setFont(small);
    p.setPen(QColor(255, 255, 255, 180));
    // Measured up from the lower edge, independently of the centred block.
    const int rightsHeight = QFontMetrics(small).height();
    IsolatedText::draw(p, QRect(8, height() - 24 - rightsHeight, width() - 16, rightsHeight), Qt::AlignCenter,
        m_rights);
}

}  // namespace veskar
