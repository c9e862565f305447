/*
 * Builds widgets for screens that load something: a centred spinner, an error text with a retry
 * button, a titled page on the navigator, a style sheet for filled buttons and a painted dialog
 * background. The functions keep no state; they hand back what they made, and signals are left for
 * the receiver to connect.
 */
#include "pages/orders/LoadViews.h"

#include "l10n/AppLocalizations.h"
#include "widgets/ColorExtension.h"
#include "widgets/CommonScaffold.h"
#include "widgets/Navigator.h"
#include "widgets/PlainLabel.h"
#include "widgets/ProgressSpinner.h"
#include "widgets/Theme.h"

#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace veskar {

namespace LoadViews {

QWidget* centred(QWidget* child)
{
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    // Equal stretches above and below keep the child in the middle at whatever height the holder
    // gets. The layout makes the child a child of the holder, so it is deleted with it.
    column->addStretch();
    column->addWidget(child, 0, Qt::AlignHCenter);
    column->addStretch();
    return holder;
}

QWidget* loading(const QString& name)
{
    auto* spinner = new ProgressSpinner;
    spinner->setObjectName(name);
    return centred(spinner);
}

ErrorView error(const QString& name)
{
    ErrorView parts;
    parts.view = new QWidget;
    auto* column = new QVBoxLayout(parts.view);
    column->addStretch();
    parts.text = new PlainLabel;
    parts.text->setObjectName(name + QStringLiteral("Error"));
    parts.text->setWordWrap(true);
    parts.text->setAlignment(Qt::AlignCenter);
    column->addWidget(parts.text);
    column->addSpacing(16);
    // The caption is read from the catalogue once, here; after a change of language it has to be
    // set again through parts.retry.
    parts.retry = new QPushButton(appLocalizations().retry());
    parts.retry->setObjectName(name + QStringLiteral("Retry"));
    column->addWidget(parts.retry, 0, Qt::AlignHCenter);
    column->addStretch();
    return parts;
}

// Takes over the page in both outcomes, so after a false result the pointer must not be used.
bool pushTitled(QWidget* context, QWidget* page, std::function<QString()> title)
{
    Navigator* navigator = context ? Navigator::rootOf(context) : nullptr;
    if (!navigator) {
        delete page;
        return false;
    }
    auto* scaffold = new CommonScaffold(page, std::move(title));
    scaffold->setImplyLeading(true);
    navigator->pushPage(scaffold);
    return true;
}

QString filledButtonStyle(const Theme& theme)
{
    const ColorScheme& s = theme.colorScheme();
    // Each arg() call fills the lowest numbered places left, so the order matters: two colours for
    // %1 and %2, the radius for %3, then the disabled colours for %4 and %5.
    return QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: %3px; }"
                          "QPushButton:disabled { background: %4; color: %5; }")
        .arg(ColorExtension::css(s.primary), ColorExtension::css(s.onPrimary))
        .arg(theme.tokens().radius.small)
        .arg(ColorExtension::css(ColorExtension::withOpacity(s.onSurface, 0.12)),
            ColorExtension::css(ColorExtension::withOpacity(s.onSurface, 0.38)));
}

}  // namespace LoadViews

void DialogSurface::paintEvent(QPaintEvent*)
{
    const Theme& t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(t.colorScheme().surfaceContainerHigh);
    painter.drawRoundedRect(QRectF(rect()), t.tokens().radius.dialog, t.tokens().radius.dialog);
}

}  // namespace veskar
