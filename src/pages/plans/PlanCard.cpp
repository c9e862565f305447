#include "pages/plans/PlanCard.h"

#include "l10n/AppLocalizations.h"
#include "model/DisplayFormat.h"
#include "pages/plans/PlansRules.h"
#include "widgets/ColorExtension.h"
#include "widgets/IconView.h"
#include "widgets/PlainLabel.h"
#include "widgets/ProgressSpinner.h"
#include "widgets/RichTextView.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace veskar {

namespace {

// The description block's fixed height when there is none, and the buy button's height.
constexpr int kEmptyDescription = 60;
constexpr int kBuyHeight = 44;

QString displayPriceText(const PlanPrices& prices)
{
    const std::optional<PlansRules::DisplayPrice> shown = PlansRules::displayPrice(prices);
    return shown ? DisplayFormat::formatCnyFromCents(shown->cents) : QString();
}

}  // namespace

PlanCard::PlanCard(const Plan& plan, int index, std::optional<QList<PlanFeature>> features, UrlLauncher* links,
    QWidget* parent)
    : Themed<QWidget>(parent), m_plan(plan), m_color(PlansRules::cardColor(index))
{
    setObjectName(QStringLiteral("planCard%1").arg(plan.id));
    setAttribute(Qt::WA_StyledBackground, false);
    const AppLocalizations& texts = appLocalizations();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    m_header = new QWidget;
    m_header->setObjectName(QStringLiteral("planHeader"));
    auto* headerRow = new QHBoxLayout(m_header);
    m_name = new PlainLabel(plan.name);
    m_name->setObjectName(QStringLiteral("planName"));
    m_name->setWordWrap(true);
    headerRow->addWidget(m_name, 1);
    const std::optional<PlansRules::DisplayPrice> shown = PlansRules::displayPrice(plan.prices);
    if (shown) {
        m_price = new PlainLabel(displayPriceText(plan.prices));
        m_price->setObjectName(QStringLiteral("planPrice"));
        m_period = new PlainLabel(texts.lookupKey(PlansRules::wordKey(shown->period)));
        m_period->setObjectName(QStringLiteral("planPeriod"));
        headerRow->addWidget(m_price, 0, Qt::AlignBaseline);
        headerRow->addWidget(m_period, 0, Qt::AlignBaseline);
    }
    column->addWidget(m_header);

    auto* body = new QVBoxLayout;
    column->addLayout(body);
    auto* facts = new QHBoxLayout;
    const std::optional<qint64> gb = PlansRules::trafficGb(plan.transferEnable);
    facts->addWidget(buildFact(QStringLiteral("plan-traffic"), texts.trafficLimit(),
        gb ? QString::number(*gb) + QStringLiteral(" GB") : texts.unlimited()));
    facts->addWidget(buildFact(QStringLiteral("plan-devices"), texts.deviceLimit(),
        plan.deviceLimit ? QString::number(*plan.deviceLimit) : texts.subjectToPackageDescription()));
    body->addLayout(facts);

    const PlansRules::ContentView content = features
        ? PlansRules::ContentView{PlansRules::ContentKind::features, *features}
        : PlansRules::content(plan.content);
    if (content.kind == PlansRules::ContentKind::none) {
        body->addSpacing(kEmptyDescription);
    } else {
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("planContent"));
        auto* boxColumn = new QVBoxLayout(box);
        m_contentTitle = new PlainLabel(texts.planContent());
        m_contentTitle->setObjectName(QStringLiteral("planContentTitle"));
        boxColumn->addWidget(m_contentTitle);
        if (content.kind == PlansRules::ContentKind::features) {
            auto* lines = new QWidget;
            lines->setObjectName(QStringLiteral("planFeatures"));
            auto* linesColumn = new QVBoxLayout(lines);
            linesColumn->setContentsMargins(0, 0, 0, 0);
            for (const PlanFeature& feature : content.features) {
                auto* line = new QHBoxLayout;
                auto* mark = new IconView(feature.support ? QStringLiteral("check") : QStringLiteral("close"));
                mark->setObjectName(
                    feature.support ? QStringLiteral("featureSupported") : QStringLiteral("featureMissing"));
                mark->setColor([supported = feature.support](const Theme& t) {
                    return supported ? t.colorScheme().primary : t.colorScheme().error;
                });
                mark->setIconSize(16);
                line->addWidget(mark, 0, Qt::AlignTop);
                auto* text = new PlainLabel(feature.feature);
                text->setWordWrap(true);
                text->setMaximumHeight(text->fontMetrics().lineSpacing() * 3 + 2);
                m_featureTexts.append(text);
                line->addWidget(text, 1);
                linesColumn->addLayout(line);
            }
            m_description = lines;
        } else {
            auto* html = new RichTextView(RichTextView::Services{links, {}});
            html->setObjectName(QStringLiteral("planHtml"));
            html->setHtml(*plan.content);
            html->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            html->setMaximumHeight(160);
            m_description = html;
        }
        boxColumn->addWidget(m_description);
        body->addWidget(box);
    }

    auto* buyHolder = new QWidget;
    auto* buyRow = new QHBoxLayout(buyHolder);
    buyRow->setContentsMargins(0, 0, 0, 0);
    m_buy = new QPushButton(texts.buy());
    m_buy->setObjectName(QStringLiteral("buyButton"));
    m_buy->setFixedHeight(kBuyHeight);
    m_buy->setCursor(Qt::PointingHandCursor);
    m_spinner = new ProgressSpinner(m_buy);
    m_spinner->setObjectName(QStringLiteral("buySpinner"));
    m_spinner->hide();
    buyRow->addWidget(m_buy);
    body->addWidget(buyHolder);
    connect(m_buy, &QPushButton::clicked, this, [this] { emit buyPressed(m_plan.id); });
    applyTheme();
}

QWidget* PlanCard::buildFact(const QString& icon, const QString& label, const QString& value)
{
    auto* fact = new QWidget;
    auto* row = new QHBoxLayout(fact);
    row->setContentsMargins(0, 0, 0, 0);
    auto* mark = new IconView(icon);
    mark->setColor([](const Theme& t) { return t.colorScheme().primary; });
    row->addWidget(mark);
    auto* texts = new QVBoxLayout;
    auto* caption = new PlainLabel(label);
    auto* shown = new PlainLabel(value);
    shown->setObjectName(
        icon == QLatin1String("plan-devices") ? QStringLiteral("deviceValue") : QStringLiteral("trafficValue"));
    texts->addWidget(caption);
    texts->addWidget(shown);
    row->addLayout(texts, 1);
    m_factLabels.append(caption);
    m_factValues.append(shown);
    return fact;
}

void PlanCard::setColumns(int columns)
{
    if (columns != m_columns) {
        m_columns = columns;
        applyTheme();
    }
}

void PlanCard::setBuying(bool buying)
{
    m_buy->setEnabled(!buying);
    m_buy->setText(buying ? QString() : appLocalizations().buy());
    m_spinner->setVisible(buying);
    if (buying) {
        const int side = kBuyHeight / 2;
        m_spinner->setFixedSize(side, side);
        m_spinner->move((m_buy->width() - side) / 2, (m_buy->height() - side) / 2);
    }
}

void PlanCard::applyTheme()
{
    const Theme& t = theme();
    const ColorScheme& s = t.colorScheme();
    const ThemeTokens& k = t.tokens();
    layout()->setSpacing(k.spacing.m);
    if (auto* body = qobject_cast<QVBoxLayout*>(layout()->itemAt(1)->layout())) {
        body->setContentsMargins(k.spacing.l, 0, k.spacing.l, k.spacing.l);
        body->setSpacing(k.spacing.m);
    }
    m_header->layout()->setContentsMargins(k.spacing.l, k.spacing.m, k.spacing.l, k.spacing.m);
    m_name->setFont(t.font(t.textTheme().titleMedium.toBold()));
    ColorExtension::setTextColour(m_name, Qt::white);
    if (m_price) {
        m_price->setFont(t.font(t.textTheme().titleLarge.toBold()));
        ColorExtension::setTextColour(m_price, Qt::white);
        m_period->setFont(t.font(t.textTheme().bodySmall));
        ColorExtension::setTextColour(m_period, ColorExtension::withOpacity(Qt::white, 0.8));
    }
    for (QLabel* label : std::as_const(m_factLabels)) {
        label->setFont(t.font(t.textTheme().labelSmall));
        ColorExtension::setTextColour(label, ColorExtension::withOpacity(s.onSurface, 0.7));
    }
    for (QLabel* value : std::as_const(m_factValues)) {
        value->setFont(t.font(t.textTheme().bodyMedium.toBold()));
        ColorExtension::setTextColour(value, s.onSurface);
    }
    TextStyle description = t.textTheme().bodyMedium;
    description.fontSize = m_columns > 1 ? 14 : 13;
    for (QLabel* text : std::as_const(m_featureTexts)) {
        text->setFont(t.font(description));
        ColorExtension::setTextColour(text, s.onSurfaceVariant);
    }
    if (auto* html = qobject_cast<RichTextView*>(m_description)) {
        html->setFont(t.font(description));
    }
    if (m_contentTitle) {
        m_contentTitle->setFont(t.font(t.textTheme().labelLarge.toBold()));
        ColorExtension::setTextColour(m_contentTitle, s.onSurface);
    }
    m_buy->setFont(t.font(t.textTheme().labelLarge.toBold()));
    m_buy->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: %2px; }"
                       "QPushButton:disabled { background: %3; }")
            .arg(ColorExtension::css(m_color))
            .arg(k.radius.small)
            .arg(ColorExtension::css(ColorExtension::withOpacity(m_color, 0.6))));
    update();
}

void PlanCard::paintEvent(QPaintEvent*)
{
    const Theme& t = theme();
    const double radius = t.tokens().radius.medium;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(card, t.colorScheme().surfaceContainerLow);
    painter.setClipPath(card);
    painter.fillRect(QRect(0, 0, width(), m_header->geometry().bottom() + 1), m_color);
    painter.setClipping(false);
    painter.setPen(QPen(t.colorScheme().outlineVariant, 1));
    painter.drawPath(card);
}

}  // namespace veskar
