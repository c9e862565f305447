#include "widgets/ListItem.h"

#include "widgets/ColorExtension.h"
#include "widgets/Switch.h"
#include "widgets/TooltipText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace veskar {
namespace {

// Each tap opens a new dialog; the handler runs once, after it closes, even when the row is
// gone by then.
template<typename Result>
void whenClosed(QCoro::Task<Result> dialog, std::function<void(Result)> onChanged)
{
    dialog.then([onChanged = std::move(onChanged)](Result result) {
        if (onChanged)
            onChanged(result);
    });
}

}  // namespace

QMargins ListItem::defaultPadding(const ListDelegate& delegate)
{
    if (std::holds_alternative<SwitchDelegate>(delegate))
        return {16, 0, 8, 0};
    if (std::holds_alternative<RadioDelegate>(delegate))
        return {12, 0, 16, 0};
    return {16, 0, 16, 0};
}

QWidget* ListItem::titleLabel(const QString& text, const Theme& theme)
{
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("listItemTitle"));
    label->setFont(theme.font(theme.textTheme().bodyLarge));
    label->setWordWrap(true);
    return label;
}

QWidget* ListItem::subtitleLabel(const QString& text, const Theme& theme)
{
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("listItemSubtitle"));
    label->setFont(theme.font(theme.textTheme().bodyMedium));
    ColorExtension::setTextColor(label, theme.colorScheme().onSurfaceVariant);
    label->setWordWrap(true);
    return label;
}

ListItem::ListItem(Config config, ListDelegate delegate, const Theme& theme, ListItemHost* host, QWidget* parent)
    : QWidget(parent), m_config(std::move(config)), m_delegate(std::move(delegate)), m_theme(theme), m_host(host)
{
    setObjectName(QStringLiteral("listItem"));
    setAttribute(Qt::WA_Hover);
    QWidget* leading = nullptr;
    QWidget* trailing = nullptr;
    if (const auto* d = std::get_if<SwitchDelegate>(&m_delegate)) {
        auto* sw = new Switch(d->value, theme);
        connect(sw, &Switch::changeRequested, this, [this](bool v) {
            if (const auto* sd = std::get_if<SwitchDelegate>(&m_delegate); sd && sd->onChanged)
                sd->onChanged(v);
        });
        trailing = sw;
    } else if (const auto* r = std::get_if<RadioDelegate>(&m_delegate)) {
        auto* radio = new Radio(r->value == r->groupValue, theme);
        connect(radio, &QAbstractButton::clicked, this, &ListItem::tap);
        leading = radio;
        trailing = m_config.trailing;
    }
    build(leading, trailing);
    if (std::holds_alternative<Delegate>(m_delegate) && m_config.onTap)
        setCursor(Qt::PointingHandCursor);
}

void ListItem::build(QWidget* delegateLeading, QWidget* delegateTrailing)
{
    const QMargins padding = m_config.padding.value_or(defaultPadding(m_delegate));
    const int gap = m_config.horizontalTitleGap.value_or(16);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(padding);
    row->setSpacing(0);
    const Qt::Alignment side = m_config.tileTitleAlignment;
    if (m_config.customRow) {
        if (delegateLeading) {
            row->addWidget(delegateLeading, 0, side);
            row->addSpacing(gap);
        }
        if (m_config.title)
            row->addWidget(m_config.title, 1);
        if (delegateTrailing) {
            row->addSpacing(gap);
            row->addWidget(delegateTrailing, 0, side);
        }
        // The subtitle and the item's own leading and trailing are not part of this form.
        for (QWidget* unused : {m_config.subtitle, m_config.leading})
            delete unused;
        if (m_config.trailing && m_config.trailing != delegateTrailing)
            delete m_config.trailing;
        return;
    }
    setMinimumHeight(m_config.subtitle ? 72 : 56);
    QWidget* leading = delegateLeading ? delegateLeading : m_config.leading;
    QWidget* trailing = delegateTrailing ? delegateTrailing : m_config.trailing;
    if (std::holds_alternative<SwitchDelegate>(m_delegate) && m_config.trailing)
        delete m_config.trailing;  // a switch row shows its switch instead
    if (leading) {
        row->addWidget(leading, 0, side);
        row->addSpacing(gap);
    }
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 8, 0, 8);
    texts->setSpacing(2);
    if (m_config.title)
        texts->addWidget(m_config.title);
    if (m_config.subtitle)
        texts->addWidget(m_config.subtitle);
    row->addLayout(texts, 1);
    if (trailing) {
        row->addSpacing(gap);
        row->addWidget(trailing, 0, side);
    }
    for (QWidget* label : {m_config.title, m_config.subtitle})
        if (label)
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ListItem::tap()
{
    if (const auto* d = std::get_if<Delegate>(&m_delegate)) {
        Q_UNUSED(d);
        if (m_config.onTap)
            m_config.onTap();
    } else if (const auto* s = std::get_if<SwitchDelegate>(&m_delegate)) {
        if (s->onChanged)
            s->onChanged(!s->value);
    } else if (const auto* r = std::get_if<RadioDelegate>(&m_delegate)) {
        // Also when this row is already the chosen one.
        if (r->onChanged)
            r->onChanged(r->value);
    } else if (const auto* in = std::get_if<InputDelegate>(&m_delegate)) {
        if (m_host)
            whenClosed(m_host->showInputDialog(*in), in->onChanged);
    } else if (const auto* op = std::get_if<OptionsDelegate>(&m_delegate)) {
        if (m_host)
            whenClosed(m_host->showOptionsDialog(*op), op->onChanged);
    } else if (const auto* open = std::get_if<OpenDelegate>(&m_delegate)) {
        if (!m_host)
            return;
        // The view mode at the moment of the tap decides.
        if (m_host->viewMode() == ViewMode::mobile)
            m_host->openContainer(this, *open);
        else
            m_host->showExtendPage(*open);
    }
}

void ListItem::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
    }
}

void ListItem::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPressed = m_pressed;
    m_pressed = false;
    update();
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        tap();
}

void ListItem::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void ListItem::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void ListItem::paintEvent(QPaintEvent*)
{
    const bool tappable = !std::holds_alternative<Delegate>(m_delegate) || m_config.onTap;
    if (!tappable || !(m_hovered || m_pressed))
        return;
    QPainter p(this);
    p.fillRect(rect(), ColorExtension::withOpacity(m_theme.colorScheme().onSurface, m_pressed ? 0.12 : 0.08));
}

ListHeader::ListHeader(const QString& title, const Theme& theme, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("listHeader"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    auto* text = new TooltipText(title, theme.textTheme().labelLarge.withColor(theme.colorScheme().primary), theme);
    text->setObjectName(QStringLiteral("listHeaderTitle"));
    layout->addWidget(text, 1);
}

ListDivider::ListDivider(const Theme& theme, QWidget* parent) : QWidget(parent), m_color(theme.dividerColor())
{
    setObjectName(QStringLiteral("listDivider"));
    setFixedHeight(1);
}

void ListDivider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_color);
}

QList<QWidget*> IterableExt::separated(const QList<QWidget*>& items, const Theme& theme)
{
    QList<QWidget*> r;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            r.append(new ListDivider(theme));
        r.append(items[i]);
    }
    return r;
}

QList<QWidget*> generateSection(const QList<QWidget*>& items, const std::optional<QString>& title, const Theme& theme)
{
    if (items.isEmpty())
        return {};
    QList<QWidget*> r;
    if (title)
        r.append(new ListHeader(*title, theme));
    r.append(IterableExt::separated(items, theme));
    return r;
}

QScrollArea* generateListView(const QList<QWidget*>& items)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(0);
    for (QWidget* w : items)
        column->addWidget(w);
    column->addStretch();
    auto* area = new QScrollArea;
    area->setObjectName(QStringLiteral("listView"));
    area->setWidget(content);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    return area;
}

}  // namespace veskar
