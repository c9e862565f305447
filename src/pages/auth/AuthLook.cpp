#include "pages/auth/AuthLook.h"

#include "widgets/CommonScrollBar.h"
#include "widgets/Icons.h"
#include "widgets/Theme.h"
#include "widgets/ThemeHost.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>

#include <algorithm>

namespace veskar {

int AuthLook::cardWidth(int windowWidth)
{
    return std::min(static_cast<int>(windowWidth * 0.9), 400);
}

void AuthLook::paintGradient(QPainter& painter, const QRect& rect, const QColor& from, const QColor& to)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(rect, gradient);
}

void AuthLook::setTextStyle(QLabel* label, const Theme& theme, const TextStyle& style, const QColor& color)
{
    label->setFont(theme.font(style));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

void AuthLook::drawInWhite(QWidget* widget)
{
    ThemeHost::derive(widget, [](const Theme& around) {
        ColorScheme scheme = around.colorScheme();
        scheme.primary = Qt::white;
        scheme.onSurfaceVariant = Qt::white;
        return Theme::withScheme(scheme).withTokens(around.tokens()).withLanguage(around.language());
    });
}

QScrollArea* AuthLook::transparentScroll(QWidget* content)
{
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setObjectName(QStringLiteral("authScroll"));
    // Tab goes to the fields and buttons inside; the area itself shows nothing when focused.
    scroll->setFocusPolicy(Qt::NoFocus);
    content->setObjectName(QStringLiteral("authScrollContent"));
    // The kit's bars draw themselves over the gradient.
    scroll->setVerticalScrollBar(new CommonScrollBar(Qt::Vertical));
    scroll->setHorizontalScrollBar(new CommonScrollBar(Qt::Horizontal));
    scroll->setWidget(content);
    // The viewport and the content (which setWidget makes fill itself) would otherwise fill
    // themselves with the window colour over the gradient.
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    return scroll;
}

void AuthLook::styleTextButton(QPushButton* button, const Theme& theme, const QString& icon)
{
    const QColor primary = theme.colorScheme().primary;
    button->setProperty("textButton", true);
    button->setProperty("contentColor", primary);
    // As tall as the kit's buttons without their edge, also when it was shown before.
    const auto& sizes = theme.tokens().sizes;
    button->setFixedHeight(sizes.buttonHeight - 2 * sizes.border);
    button->update();
    button->setCursor(Qt::PointingHandCursor);
    if (!icon.isEmpty())
        button->setIcon(QIcon(Icons::pixmap(icon, primary, 18)));
}

}  // namespace veskar
