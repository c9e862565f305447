/*
 * Builds a scrolling column with a painted header, a heading row and three cards that can be
 * pressed. The constructor creates the widgets once and leaves their translated texts and palette
 * colours to retranslate() and applyTheme(), which it runs at its end and which can run again on
 * the same widgets. Pressing a card starts a coroutine that hands the work to the actions or
 * services in the context. The context is held by reference and has to outlive the page.
 */
#include "pages/settings/AboutPage.h"

#include "l10n/AppLocalizations.h"
#include "pages/settings/AboutRules.h"
#include "pages/settings/SettingsActions.h"
#include "pages/settings/SettingsContext.h"
#include "widgets/ColorExtension.h"
#include "widgets/CommonCard.h"
#include "widgets/IconView.h"
#include "widgets/PlainLabel.h"
#include "widgets/ScreenServices.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace veskar {
namespace {

// The header card's height.
constexpr int kHeaderHeight = 220;
// The grid's stroke opacity and the decoration circles' opacity over the header.
constexpr double kGridOpacity = 0.1;
constexpr double kCircleOpacity = 0.12;
// The translucent box under the description.
constexpr double kDescBoxOpacity = 0.35;

// The header: a diagonal gradient from the primary container to the primary colour, two
// translucent circles cut off at opposite corners and a grid of thin lines.
class AboutHeader : public Themed<QWidget> {
public:
    AboutHeader() { setFixedHeight(kHeaderHeight); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ColorScheme& scheme = theme().colorScheme();
        const QRectF box = rect();
        QPainterPath clip;
        const double radius = theme().tokens().radius.large;
        clip.addRoundedRect(box, radius, radius);
        // Set before anything is drawn, so the gradient, the circles and the grid are all cut at
        // the rounded corners.
        p.setClipPath(clip);
        QLinearGradient gradient(box.topLeft(), box.bottomRight());
        // A scheme without a container colour gives a plain primary header instead of a gradient
        // that starts from an invalid colour.
        gradient.setColorAt(0, scheme.primaryContainer.isValid() ? scheme.primaryContainer : scheme.primary);
        gradient.setColorAt(1, scheme.primary);
        p.fillRect(box, gradient);
        p.setPen(Qt::NoPen);
        p.setBrush(ColorExtension::withOpacity(scheme.onPrimary, kCircleOpacity));
        // The centres lie on the corners, so only a quarter of each circle falls inside the box.
        // At the fixed height of 220 the radii are 132 and 99.
        p.drawEllipse(QPointF(box.right(), box.top()), box.height() * 0.6, box.height() * 0.6);
        p.drawEllipse(QPointF(box.left(), box.bottom()), box.height() * 0.45, box.height() * 0.45);
        p.setPen(QPen(ColorExtension::withOpacity(scheme.onPrimary, kGridOpacity), 1));
        p.setBrush(Qt::NoBrush);
        // With the default step of 20 and a height of 220 this draws 11 horizontal lines, from 0
        // to 200; the bottom edge gets none.
        for (const QLineF& line : AboutRules::gridLines(box.size())) {
            p.drawLine(line);
        }
    }
};

// Makes one card with an icon above a centred label. The label goes back through the reference
// parameter and stays empty until retranslate() fills it. The colour is a function of the theme
// rather than a fixed value, so the icon's colour can be worked out from whichever theme is given.
CommonCard* featureCard(const QString& name, const QString& icon, std::function<QColor(const Theme&)> colour,
    PlainLabel*& label)
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    auto* mark = new IconView(icon);
    mark->setColor(colour);
    column->addWidget(mark, 0, Qt::AlignHCenter);
    label = new PlainLabel;
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    column->addWidget(label);
    auto* card = new CommonCard(body);
    card->setObjectName(name);
    card->setType(CommonCardType::plain);
    card->setPressable(true);
    return card;
}

}  // namespace

AboutPage::AboutPage(const SettingsContext& context, QWidget* parent) : Themed<QWidget>(parent), m_context(context)
{
    setObjectName(QStringLiteral("aboutPage"));
    // The spacings are read only here; applyTheme() renews colours but not margins.
    const ThemeTokens::Spacing& spacing = theme().tokens().spacing;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(spacing.l, spacing.l, spacing.l, spacing.l);
    column->setSpacing(spacing.m);

    auto* header = new AboutHeader;
    header->setObjectName(QStringLiteral("aboutHeader"));
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(spacing.xl, spacing.xl, spacing.xl, spacing.xl);
    // This stretch and the one after the description share the spare height, which keeps the badge
    // and the text in the middle of the fixed-height header.
    headerColumn->addStretch();
    auto* badge = m_badge = new QWidget;
    badge->setObjectName(QStringLiteral("versionBadge"));
    // Makes Qt fill the widget with its palette's Window colour, which applyTheme() sets; without
    // it the badge would have no background of its own. The description below relies on the same.
    badge->setAutoFillBackground(true);
    auto* badgeRow = new QHBoxLayout(badge);
    badgeRow->setContentsMargins(spacing.m, spacing.xs, spacing.m, spacing.xs);
    auto* verified = new IconView(QStringLiteral("verified"));
    verified->setColor([](const Theme& t) { return t.colorScheme().primary; });
    badgeRow->addWidget(verified);
    // The version is the same in every language, so it is set once here and retranslate() leaves
    // it alone.
    m_version = new PlainLabel(AboutRules::versionBadge(m_context.actions.version()));
    m_version->setObjectName(QStringLiteral("versionText"));
    badgeRow->addWidget(m_version);
    headerColumn->addWidget(badge, 0, Qt::AlignHCenter);
    m_desc = new PlainLabel;
    m_desc->setObjectName(QStringLiteral("aboutDesc"));
    m_desc->setWordWrap(true);
    m_desc->setAlignment(Qt::AlignCenter);
    m_desc->setAutoFillBackground(true);
    m_desc->setContentsMargins(spacing.s, spacing.xs, spacing.s, spacing.xs);
    headerColumn->addWidget(m_desc);
    headerColumn->addStretch();
    column->addWidget(header);

    auto* moreRow = new QHBoxLayout;
    moreRow->addWidget(new IconView(QStringLiteral("apps")));
    m_more = new PlainLabel;
    moreRow->addWidget(m_more, 1);
    column->addLayout(moreRow);

    auto* cards = new QHBoxLayout;
    cards->setSpacing(spacing.s);
    m_checkUpdate = featureCard(
        QStringLiteral("checkUpdateCard"), QStringLiteral("system-update"),
        [](const Theme& t) { return t.colorScheme().primary; }, m_checkUpdateLabel);
    m_project = featureCard(
        QStringLiteral("projectCard"), QStringLiteral("code"), [](const Theme& t) { return t.colorScheme().secondary; },
        m_projectLabel);
    m_core = featureCard(
        QStringLiteral("coreCard"), QStringLiteral("suggestion"),
        [](const Theme& t) {
            // Falls back to the secondary colour, the one the project card uses, when the scheme
            // has no tertiary.
            return t.colorScheme().tertiary.isValid() ? t.colorScheme().tertiary : t.colorScheme().secondary;
        },
        m_coreLabel);
    for (CommonCard* card : {m_checkUpdate, m_project, m_core}) {
        // Equal stretch factors share the row's width evenly among the cards.
        cards->addWidget(card, 1);
    }
    column->addLayout(cards);
    column->addStretch();
    // The slots are coroutines whose returned task is dropped here; a QCoro task starts at once
    // and runs on without its task object.
    connect(m_checkUpdate, &CommonCard::clicked, this, &AboutPage::checkUpdate);
    connect(m_project, &CommonCard::clicked, this, &AboutPage::openProject);
    connect(m_core, &CommonCard::clicked, this, &AboutPage::openProject);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("aboutScroll"));
    scroll->setWidget(content);
    // Lets the content follow the width of the view, so long texts wrap; with the horizontal bar
    // off, anything wider could not be reached by a bar.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rows take the focus and scroll it into sight; it shows none of its own.
    scroll->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(scroll);
    // Both calls use the labels and the badge, so they come after everything is built. A base
    // constructor could not make them, since virtual calls made there do not reach this class.
    retranslate();
    applyTheme();
}

void AboutPage::applyTheme()
{
    const ColorScheme& scheme = theme().colorScheme();
    QPalette badge = m_badge->palette();
    badge.setColor(QPalette::Window, scheme.surface);
    badge.setColor(QPalette::WindowText, scheme.primary);
    m_badge->setPalette(badge);
    // The label takes the badge's palette, so the version is written in the primary colour on the
    // surface colour.
    m_version->setPalette(badge);
    QPalette desc = m_desc->palette();
    // The translucent fill lets the header's gradient and grid show through behind the text.
    desc.setColor(QPalette::Window, ColorExtension::withOpacity(scheme.primary, kDescBoxOpacity));
    desc.setColor(QPalette::WindowText, scheme.onPrimary);
    m_desc->setPalette(desc);
}

AboutPage::~AboutPage() = default;

void AboutPage::retranslate()
{
    const AppLocalizations& texts = appLocalizations();
    m_desc->setText(texts.desc());
    m_more->setText(texts.more());
    m_checkUpdateLabel->setText(texts.checkUpdate());
    m_projectLabel->setText(texts.project());
    m_coreLabel->setText(texts.core());
}

QCoro::Task<> AboutPage::checkUpdate()
{
    SettingsActions& actions = m_context.actions;
    auto checking = actions.checkUpdate();
    // Nothing after the wait touches a member, and that has to stay so, because the wait does not
    // keep the page alive.
    co_await std::move(checking);
}

QCoro::Task<> AboutPage::openProject()
{
    ScreenServices& services = m_context.services;
    // Kept as a local, so the address lives in the coroutine's frame until the wait is over, even
    // if the call holds on to a reference.
    const QString url = AboutRules::projectUrl();
    auto opening = services.openLinkAfterAsking(url);
    co_await std::move(opening);
}

}  // namespace veskar
