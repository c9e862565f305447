/*
 * Shows a chat view in a centred column, with a fading loading cover and an error panel stacked
 * above it. Events from the page and the view go through m_events to ChatLoading, which keeps the
 * loading state and has this component as its host. stateChanged turns that state into what is
 * seen, while createView and reloadView act on the view itself. The constructor wires all of this
 * first and starts the loading last.
 */
#include "pages/support/ChatComponent.h"
#include "pages/support/SupportRules.h"

#include "control/UrlLauncher.h"
#include "l10n/AppLocalizations.h"
#include "model/FailureText.h"
#include "pages/support/CustomerServiceContext.h"
#include "widgets/ColorExtension.h"
#include "widgets/PlainLabel.h"
#include "widgets/ProgressSpinner.h"
#include "widgets/ScreenServices.h"
#include "widgets/Theme.h"
#include "widgets/ValueAnimation.h"

#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace veskar {

namespace {

// The chat's widest width, centred in a wider window.
constexpr int kMaxChatWidth = 559;
// The cover's gradient ends at the surface colour at this opacity.
constexpr double kCoverEndOpacity = 0.95;
// The cover's spinner.
constexpr int kSpinnerSide = 34;
// The cover fades in and out over this time; its spinner and text grow from this share of
// their size as it comes in, and shrink back as it goes.
constexpr int kCoverFadeMs = 250;
constexpr double kCoverStartScale = 0.94;

// An ease-out curve that overshoots a little before it settles.
double easeOutBack(double t)
{
    // Runs from 0 at t = 0 to 1 at t = 1, passing above 1 on the way: at t = 0.5 it is already
    // about 1.09.
    constexpr double c1 = 1.70158;
    constexpr double c3 = c1 + 1;
    const double u = t - 1;
    return 1 + c3 * u * u * u + c1 * u * u;
}

// Covers the chat while it loads: opaque, and it takes the pointer so taps do not reach the chat.
class ChatCover : public Themed<QWidget> {
public:
    // paintEvent covers the whole rectangle, so Qt need not fill a background first.
    ChatCover() { setAttribute(Qt::WA_NoSystemBackground); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QColor surface = theme().colorScheme().surface;
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, surface);
        gradient.setColorAt(1, ColorExtension::withOpacity(surface, kCoverEndOpacity));
        p.fillRect(rect(), gradient);
    }
};

}  // namespace

ChatComponent::ChatComponent(const CustomerServiceContext& context, Page page, QWidget* parent)
    : Themed<QWidget>(parent), m_context(context), m_page(std::move(page)), m_area(new QWidget(this)),
      m_cover(new ChatCover), m_coverFade(new ValueAnimation(kCoverFadeMs, Easing::easeOutCubic, this)),
      m_coverOpacity(new QGraphicsOpacityEffect(this)), m_coverSpinner(new ProgressSpinner),
      m_coverText(new PlainLabel), m_errorPanel(new QWidget), m_errorText(new PlainLabel), m_retry(new QPushButton)
{
    setObjectName(QStringLiteral("chatComponent"));
    m_area->setObjectName(QStringLiteral("chatArea"));
    m_cover->setParent(m_area);
    m_cover->setObjectName(QStringLiteral("chatCover"));
    m_cover->hide();
    // The effect applies to the cover with its children, so the spinner and text fade along with
    // it. The cover takes ownership of the effect.
    m_cover->setGraphicsEffect(m_coverOpacity);
    m_coverOpacity->setOpacity(0);
    auto* coverColumn = new QVBoxLayout(m_cover);
    coverColumn->addStretch();
    coverColumn->addWidget(m_coverSpinner, 0, Qt::AlignHCenter);
    coverColumn->addSpacing(12);
    coverColumn->addWidget(m_coverText, 0, Qt::AlignHCenter);
    coverColumn->addStretch();
    connect(m_coverFade, &ValueAnimation::valueChanged, this, [this] { paintCoverStep(); });
    connect(m_coverFade, &ValueAnimation::finished, this, [this] {
        // A cover asked for again during its fade-out must stay, so the wish is checked here
        // rather than the end of the fade being taken as a reason to hide.
        if (!m_coverWanted) {
            m_cover->hide();
        }
    });
    m_errorPanel->setParent(m_area);
    m_errorPanel->setObjectName(QStringLiteral("chatErrorPanel"));
    m_errorText->setObjectName(QStringLiteral("chatErrorText"));
    m_errorText->setWordWrap(true);
    m_errorText->setAlignment(Qt::AlignCenter);
    m_retry->setObjectName(QStringLiteral("chatRetry"));
    auto* errorColumn = new QVBoxLayout(m_errorPanel);
    errorColumn->addStretch();
    errorColumn->addWidget(m_errorText);
    errorColumn->addWidget(m_retry, 0, Qt::AlignHCenter);
    errorColumn->addStretch();

    QPointer<ChatComponent> self(this);
    // The page's calls and the view's failures arrive on the event loop; a late one after the
    // component went finds it gone.
    m_events.onLoad = [self] {
        if (self) {
            self->m_loading->onLoad();
        }
    };
    m_events.onError = [self](std::optional<QString> message) {
        if (self) {
            self->m_loading->onError(message);
        }
    };
    m_events.loadError = [self](bool mainFrame, QString description) {
        if (self) {
            self->m_loading->onLoadError(mainFrame, description);
        }
    };
    m_events.httpError = [self](bool mainFrame, int status, QString reason) {
        if (self) {
            self->m_loading->onHttpError(mainFrame, status, reason);
        }
    };
    m_events.renderProcessGone = [self] {
        if (self) {
            self->m_loading->onRenderProcessGone();
        }
    };
    m_events.openLink = [self](QUrl url) {
        if (self) {
            self->m_context.services.openLink(url);
        }
    };
    m_events.askPermission = [self](QString resources, std::function<void(bool)> answer) {
        if (!self) {
            // The asker is still answered when the component has gone, with a refusal, so it is
            // not left waiting.
            answer(false);
            return;
        }
        const QString question = SupportRules::permissionQuestion(resources);
        auto asking = self->m_context.services.confirm(self, appLocalizations().tip(), question);
        // Only the answer is captured, so a reply to the question does not touch the component.
        std::move(asking).then([answer](bool granted) { answer(granted); });
    };

    // Starts with empty texts; retranslate fills them in next and needs m_loading to exist.
    m_loading = std::make_unique<ChatLoading>(static_cast<ChatHost&>(*this), m_context.scheduler, ChatLoading::Texts{},
        m_context.retryUnit);
    retranslate();
    connect(m_retry, &QPushButton::clicked, this, [this] { m_loading->retry(); });
    applyTheme();
    // Comes last, so that a state change it brings finds the events, texts and colours in place.
    m_loading->start();
}

ChatComponent::~ChatComponent()
{
    m_alive = false;
    // ChatLoading was given this object as its host, so it goes while the view and the widgets
    // still exist.
    m_loading.reset();
    m_view.reset();
}

bool ChatComponent::showsCover() const
{
    // Tells what is wanted, not what is on screen: it is already false while the cover fades out.
    return m_coverWanted;
}

void ChatComponent::finishCoverFade()
{
    m_coverFade->jumpToEnd();
}

void ChatComponent::showCover(bool shown)
{
    // A repeated request leaves a running fade alone.
    if (shown == m_coverWanted) {
        return;
    }
    m_coverWanted = shown;
    // Taps reach the chat as soon as the fade-out begins, not 250 ms later when the cover is
    // hidden.
    m_cover->setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
    if (shown) {
        // Shown before the fade starts, as a hidden cover would not be seen fading in. Hiding
        // waits for the fade's finished signal.
        m_cover->show();
        m_cover->raise();
    }
    m_coverFade->runTo(shown ? 1 : 0);
}

void ChatComponent::paintCoverStep()
{
    m_coverOpacity->setOpacity(m_coverFade->value());
    // At progress 0 the scale is 0.94 and the spinner 32 pixels wide; at 1 it is full size, 34. In
    // between the overshoot takes the scale slightly above 1.
    const double scale = kCoverStartScale + (1 - kCoverStartScale) * easeOutBack(m_coverFade->progress());
    const int side = qRound(kSpinnerSide * scale);
    m_coverSpinner->setFixedSize(side, side);
    const Theme& t = theme();
    // Taken fresh from the theme at each step, so the scale applies to the full size and does not
    // build up from step to step.
    QFont font = t.font(t.textTheme().bodyMedium);
    font.setPixelSize(qRound(font.pixelSize() * scale));
    m_coverText->setFont(font);
}

bool ChatComponent::showsErrorPanel() const
{
    // Asks for the panel's own state; isVisible would also be false whenever the component around
    // it is not shown.
    return !m_errorPanel->isHidden();
}

QString ChatComponent::errorPanelText() const
{
    return m_errorText->text();
}

void ChatComponent::createView()
{
    // The old view goes before the new one is made, so the two never share the area.
    m_view.reset();
    try {
        // The profile is made once and serves later views too. If making it throws, it stays unset
        // and the next call tries again.
        if (!m_profile) {
            m_profile = m_context.views.makeProfile(m_page.cache, this);
        }
        m_view.reset(m_context.views.makeView(m_profile, m_page.chatPage, m_events, m_area));
    } catch (...) {
        // Without the module there is nothing to retry: the panel names what is missing.
        m_errorText->setText(FailureText::of(std::current_exception(), FailureText::unknownError()));
        m_errorPanel->show();
        m_retry->hide();
        showCover(false);
        // The cover lies over the area, so its fade is cut short to show the message at once.
        finishCoverFade();
        return;
    }
    ++m_viewsMade;
    if (m_view) {
        m_view->widget()->show();
    }
    // The new view has no geometry yet, and no resize need follow to give it one.
    place();
    // A new child is stacked on top of its siblings, so the order is restored: view, then cover,
    // then error panel.
    m_cover->raise();
    m_errorPanel->raise();
}

bool ChatComponent::reloadView()
{
    // False also when there is no view to reload.
    return m_view && m_view->reload();
}

void ChatComponent::retranslate()
{
    const AppLocalizations& texts = appLocalizations();
    m_coverText->setText(texts.loading());
    m_retry->setText(texts.retry());
    m_loading->setTexts(ChatLoading::Texts{texts.loadingFailed(), texts.webViewRenderProcessGoneRetry()});
    // Asked for again after setTexts, so a panel already showing changes language too.
    if (m_loading->state() == ChatLoading::State::error) {
        m_errorText->setText(m_loading->errorPanelText());
    }
}

void ChatComponent::stateChanged()
{
    showCover(m_loading->state() == ChatLoading::State::loading);
    m_errorPanel->setVisible(m_loading->state() == ChatLoading::State::error);
    m_errorText->setText(m_loading->errorPanelText());
    // createView hides the button when it cannot make a view, so it is brought back here.
    m_retry->show();
}

void ChatComponent::applyTheme()
{
    const Theme& t = theme();
    QPalette p = m_errorText->palette();
    p.setColor(QPalette::WindowText, t.colorScheme().error);
    m_errorText->setPalette(p);
    // The cover's text font comes from the theme, so the current step is painted again even when
    // no fade is running.
    paintCoverStep();
    // Without its own background the panel would let the view beneath show through.
    m_errorPanel->setAutoFillBackground(true);
    QPalette panel = m_errorPanel->palette();
    panel.setColor(QPalette::Window, t.colorScheme().surface);
    m_errorPanel->setPalette(panel);
    if (m_page.whiteBackground) {
        // Fills the whole component, so the strips beside the centred column are white as well.
        setAutoFillBackground(true);
        QPalette own = palette();
        own.setColor(QPalette::Window, Qt::white);
        setPalette(own);
    }
}

void ChatComponent::resizeEvent(QResizeEvent*)
{
    place();
}

void ChatComponent::place()
{
    const int width = std::min(kMaxChatWidth, this->width());
    // A component 800 wide gets a column of 559 starting at 120; one 400 wide is filled from 0.
    m_area->setGeometry((this->width() - width) / 2, 0, width, height());
    // The view, cover and panel are children of the area, so their shared rectangle starts at its
    // corner and not at the component's.
    const QRect inside(0, 0, width, height());
    if (m_view) {
        m_view->widget()->setGeometry(inside);
    }
    m_cover->setGeometry(inside);
    m_errorPanel->setGeometry(inside);
}

}  // namespace veskar
