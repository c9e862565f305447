#include "widgets/SplashView.h"

#include "widgets/ColorExtension.h"
#include "widgets/ValueAnimation.h"

#include "l10n/AppLocalizations.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace veskar {

SplashView::SplashView(Config config, const AppLocalizations& texts, QWidget* parent, const QString& imagePath)
    : QWidget(parent), m_config(std::move(config)), m_texts(texts),
      m_image(new QSvgRenderer(imagePath, this)),
      m_pulse(new ValueAnimation(2800, Easing::easeInOutCubic, this)),
      m_lineEntrance(new ValueAnimation(260, Easing::easeOutCubic, this)), m_panel(new QWidget(this)),
      m_panelLayout(new QVBoxLayout(m_panel))
{
    setObjectName(QStringLiteral("splashView"));
    setAutoFillBackground(false);
    m_panel->setObjectName(QStringLiteral("splashStatusPanel"));
    m_panelLayout->setContentsMargins(0, 0, 0, 0);
    m_panelLayout->setSpacing(0);
    connect(m_pulse, &ValueAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_lineEntrance, &ValueAnimation::valueChanged, this, [this](double v) {
        if (m_lastLineEffect)
            m_lastLineEffect->setOpacity(v);
        if (m_lastLineLabel)
            m_lastLineLabel->setContentsMargins(0, 2 + qRound(8 * (1 - v)), 0, 2 + qRound(8 * v));
    });
    m_pulse->repeatBackAndForth();
    rebuildPanel();
}

SplashView::~SplashView() = default;

void SplashView::setConfig(Config config)
{
    m_config = std::move(config);
    rebuildPanel();
}

SplashStatus SplashView::status() const
{
    return SplashStatus(m_config.lines, m_config.failed, m_config.error, bool(m_config.onRetry));
}

double SplashView::pulseScale() const
{
    return 0.97 + 0.06 * m_pulse->value();
}

bool SplashView::hasImage() const
{
    return m_image->isValid();
}

void SplashView::rebuildPanel()
{
    while (QLayoutItem* item = m_panelLayout->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    const SplashStatus st = status();
    auto* title = new QLabel(st.title(m_texts));
    title->setObjectName(QStringLiteral("splashTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: 700;")
                             .arg(ColorExtension::css(st.titleColor())));
    m_panelLayout->addWidget(title);
    m_panelLayout->addSpacing(10);

    const QStringList lines = st.displayLines();
    for (int i = 0; i < lines.size(); ++i) {
        const auto style = st.lineStyle(i);
        auto* line = new QLabel(lines[i]);
        line->setObjectName(QStringLiteral("splashLine%1").arg(i));
        line->setAlignment(Qt::AlignCenter);
        line->setWordWrap(true);
        line->setMaximumHeight(QFontMetrics(font()).lineSpacing() * 2 * style.fontSize / 11 + 8);
        line->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: %3;")
                                .arg(ColorExtension::css(ColorExtension::withOpacity(Qt::white, style.opacity)))
                                .arg(style.fontSize)
                                .arg(style.weight));
        line->setContentsMargins(0, 2, 0, 2);
        m_panelLayout->addWidget(line);
        if (i == lines.size() - 1) {
            m_lastLineLabel = line;
            m_lastLineEffect = new QGraphicsOpacityEffect(line);
            line->setGraphicsEffect(m_lastLineEffect);
            if (lines[i] != m_lastLine) {
                m_lastLine = lines[i];
                m_lineEntrance->setProgress(0);
                m_lineEntrance->forward();
            } else {
                m_lineEntrance->setProgress(1);
            }
        }
    }

    if (st.showsButtons()) {
        m_panelLayout->addSpacing(12);
        auto* row = new QWidget;
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(8);
        rowLayout->addStretch();
        if (st.showsRetry()) {
            auto* retry = new QPushButton(m_texts.retry());
            retry->setObjectName(QStringLiteral("retryButton"));
            connect(retry, &QPushButton::clicked, this, [this] {
                if (m_config.onRetry)
                    m_config.onRetry();
            });
            rowLayout->addWidget(retry);
        }
        if (st.showsErrorDetails()) {
            auto* details = new QPushButton(m_texts.errorDetails());
            details->setObjectName(QStringLiteral("errorDetailsButton"));
            details->setProperty("outlined", true);
            connect(details, &QPushButton::clicked, this, &SplashView::showErrorDetails);
            rowLayout->addWidget(details);
        }
        rowLayout->addStretch();
        m_panelLayout->addWidget(row);
    }
    placePanel();
}

void SplashView::placePanel()
{
    const int w = std::max(0, width() - 48);
    const int forWidth = m_panel->layout()->heightForWidth(w);
    const int h = forWidth > 0 ? forWidth : m_panel->sizeHint().height();
    m_panel->setGeometry(24, height() - 32 - h, w, h);
}

void SplashView::resizeEvent(QResizeEvent*)
{
    placePanel();
}

void SplashView::showErrorDetails()
{
    const QString error = status().trimmedError();
    if (error.isEmpty())
        return;
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("errorDetailsDialog"));
    dialog.setWindowTitle(m_texts.errorDetails());
    const QSize limits = SplashStatus::errorDialogLimits(window()->size());
    dialog.setMaximumSize(limits);
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QPlainTextEdit(error);
    text->setObjectName(QStringLiteral("errorDetailsText"));
    text->setReadOnly(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox;
    auto* close = buttons->addButton(m_texts.close(), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("closeButton"));
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(limits);
    dialog.exec();
}

void SplashView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::black);
    // The image: a square of half the width, centred, slightly above the middle.
    const double side = width() * 0.5;
    const double cx = width() / 2.0;
    const double cy = height() / 2.0 + (-0.1) * (height() - side) / 2.0;
    p.save();
    p.translate(cx, cy);
    p.scale(pulseScale(), pulseScale());
    const QRectF square(-side / 2, -side / 2, side, side);
    if (m_image->isValid()) {
        const QSizeF natural = m_image->defaultSize();
        QSizeF fitted = natural.scaled(square.size(), Qt::KeepAspectRatio);
        m_image->render(&p, QRectF(-fitted.width() / 2, -fitted.height() / 2, fitted.width(), fitted.height()));
    } else {
        p.fillRect(square, QColor(255, 255, 255, 26));
        // A crossed-out picture.
        QPen pen(QColor(255, 255, 255, 138), 3);
        p.setPen(pen);
        const QRectF icon(-24, -24, 48, 48);
        p.drawRoundedRect(icon.adjusted(4, 8, -4, -8), 3, 3);
        p.drawLine(icon.topLeft() + QPointF(4, 4), icon.bottomRight() - QPointF(4, 4));
    }
    p.restore();
    // The shade behind the status panel.
    const double shadeHeight = height() * 0.3;
    QLinearGradient shade(0, height() - shadeHeight, 0, height());
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(0.5, QColor(0, 0, 0, 138));
    shade.setColorAt(1, QColor(0, 0, 0, 222));
    p.fillRect(QRectF(0, height() - shadeHeight, width(), shadeHeight), shade);
}

}  // namespace veskar
