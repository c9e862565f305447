/*
 * Builds and paints the frame around a sheet's body in one of two forms. The side form puts a
 * title bar with a close button above the body and fills a plain rectangle; the other leaves a
 * strip at the top, where paintEvent() draws a drag handle. The strip's height in the constructor
 * and the handle's position in paintEvent() have to be changed together.
 */
#include "widgets/SheetFrame.h"

#include "widgets/IconButton.h"
#include "widgets/LogicalMargins.h"
#include "widgets/Route.h"
#include "widgets/TooltipText.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace veskar {

SheetFrame::SheetFrame(Form form, QWidget* body, const QString& title, QWidget* parent)
    : Themed<QWidget>(parent), m_form(form), m_body(body)
{
    setObjectName(form == Form::side ? QStringLiteral("sideSheet") : QStringLiteral("bottomSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const ThemeTokens& tokens = theme().tokens();
    if (form == Form::side) {
        auto* bar = new QWidget;
        bar->setObjectName(QStringLiteral("sheetTitleBar"));
        bar->setFixedHeight(tokens.sizes.titleBar);
        auto* row = new QHBoxLayout(bar);
        LogicalMargins::set(row, {tokens.spacing.l, 0, 0, 0});
        row->setSpacing(0);
        auto* text = new TooltipText(title, [](const Theme& t) { return t.textTheme().titleLarge; });
        text->setObjectName(QStringLiteral("sheetTitle"));
        text->setNarrowStyle([](const Theme& t) { return t.textTheme().titleMedium; }, 2);
        row->addWidget(text, 1);
        auto* close = new IconButton(QStringLiteral("close"));
        close->setObjectName(QStringLiteral("sheetCloseButton"));
        close->setBoxSize(tokens.sizes.titleBar);
        connect(close, &IconButton::clicked, this, [this] {
            // The route is looked up at the click, since the frame need not stand in one yet while
            // it is built; without a route the click does nothing.
            if (Route* route = Route::of(this))
                route->close();
        });
        row->addWidget(close);
        column->addWidget(bar);
    } else {
        // The handle: a short rounded bar, centred, 22 pixels high in all.
        column->addSpacing(22);
    }
    // The stretch gives the body the height left under the bar or strip.
    if (m_body)
        column->addWidget(m_body, 1);
}

void SheetFrame::paintEvent(QPaintEvent*)
{
    const Theme& t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    if (m_form == Form::side) {
        // Square corners and no shadow.
        p.fillRect(rect(), t.colorScheme().surface);
        return;
    }
    const double r = t.tokens().radius.dialog;
    p.setBrush(t.colorScheme().surfaceContainerLow);
    // The rectangle reaches r below the widget, so the lower rounded corners are clipped away and
    // only the upper ones show: at height 400 and r 20 it ends at 420, and its rounding begins at
    // 400.
    p.drawRoundedRect(QRectF(0, 0, width(), height() + r), r, r);
    const int w = t.tokens().sizes.dragHandle;
    QColor handle = t.colorScheme().onSurfaceVariant;
    handle.setAlphaF(0.4f);
    p.setBrush(handle);
    // 9 above, 4 of handle and 9 below make up the 22 pixels kept free in the constructor.
    p.drawRoundedRect(QRectF((width() - w) / 2.0, 9, w, 4), 2, 2);
}

}  // namespace veskar
