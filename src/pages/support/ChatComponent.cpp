#include "pages/support/ChatComponent.h"

#include "l10n/AppLocalizations.h"
#include "model/FailureText.h"
#include "pages/support/CustomerServiceContext.h"
#include "pages/support/SupportLook.h"
#include "state/UrlLauncher.h"
#include "widgets/ColorExtension.h"
#include "widgets/PlainLabel.h"
#include "widgets/ProgressSpinner.h"
#include "widgets/Theme.h"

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

// Covers the chat while it loads: opaque, and it takes the pointer so taps do not reach the chat.
class ChatCover : public Themed<QWidget> {
public:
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
      m_cover(new ChatCover), m_coverText(new PlainLabel), m_errorPanel(new QWidget), m_errorText(new PlainLabel),
      m_retry(new QPushButton)
{
    setObjectName(QStringLiteral("chatComponent"));
    m_area->setObjectName(QStringLiteral("chatArea"));
    m_cover->setParent(m_area);
    m_cover->setObjectName(QStringLiteral("chatCover"));
    auto* spinner = new ProgressSpinner;
    spinner->setFixedSize(kSpinnerSide, kSpinnerSide);
    auto* coverColumn = new QVBoxLayout(m_cover);
    coverColumn->addStretch();
    coverColumn->addWidget(spinner, 0, Qt::AlignHCenter);
    coverColumn->addWidget(m_coverText, 0, Qt::AlignHCenter);
    coverColumn->addStretch();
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
        if (self && UrlLauncher::isWebLink(url)) {
            self->m_context.links.launch(url);
        }
    };
    m_events.askPermission = [self](QString resources, std::function<void(bool)> answer) {
        if (!self) {
            answer(false);
            return;
        }
        auto asking = self->m_context.source.askPermission(self, resources);
        std::move(asking).then([answer](bool granted) { answer(granted); });
    };

    const AppLocalizations& texts = appLocalizations();
    m_coverText->setText(texts.loading());
    m_retry->setText(texts.retry());
    m_loading = std::make_unique<ChatLoading>(static_cast<ChatHost&>(*this), m_context.scheduler,
        ChatLoading::Texts{texts.loadingFailed(), texts.webViewRenderProcessGoneRetry()}, m_context.retryUnit);
    connect(m_retry, &QPushButton::clicked, this, [this] { m_loading->retry(); });
    applyTheme();
    m_loading->start();
}

ChatComponent::~ChatComponent()
{
    m_alive = false;
    m_loading.reset();
    m_view.reset();
}

bool ChatComponent::showsCover() const
{
    return !m_cover->isHidden();
}

bool ChatComponent::showsErrorPanel() const
{
    return !m_errorPanel->isHidden();
}

QString ChatComponent::errorPanelText() const
{
    return m_errorText->text();
}

void ChatComponent::createView()
{
    m_view.reset();
    try {
        if (!m_profile) {
            m_profile = m_context.views.makeProfile(m_page.cache, this);
        }
        m_view.reset(m_context.views.makeView(m_profile, m_page.chatPage, m_events, m_area));
    } catch (...) {
        // Without the module there is nothing to retry: the panel names what is missing.
        m_errorText->setText(FailureText::of(std::current_exception(), FailureText::unknownError()));
        m_errorPanel->show();
        m_retry->hide();
        m_cover->hide();
        return;
    }
    ++m_viewsMade;
    if (m_view) {
        m_view->widget()->show();
    }
    place();
    m_cover->raise();
    m_errorPanel->raise();
}

bool ChatComponent::reloadView()
{
    return m_view && m_view->reload();
}

void ChatComponent::stateChanged()
{
    m_cover->setVisible(m_loading->state() == ChatLoading::State::loading);
    m_errorPanel->setVisible(m_loading->state() == ChatLoading::State::error);
    m_errorText->setText(m_loading->errorPanelText());
    m_retry->show();
}

void ChatComponent::applyTheme()
{
    const Theme& t = theme();
    QPalette p = m_errorText->palette();
    p.setColor(QPalette::WindowText, t.colorScheme().error);
    m_errorText->setPalette(p);
    m_coverText->setFont(t.font(t.textTheme().bodyMedium));
    m_errorPanel->setAutoFillBackground(true);
    QPalette panel = m_errorPanel->palette();
    panel.setColor(QPalette::Window, t.colorScheme().surface);
    m_errorPanel->setPalette(panel);
    if (m_page.whiteBackground) {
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
    m_area->setGeometry((this->width() - width) / 2, 0, width, height());
    const QRect inside(0, 0, width, height());
    if (m_view) {
        m_view->widget()->setGeometry(inside);
    }
    m_cover->setGeometry(inside);
    m_errorPanel->setGeometry(inside);
}

}  // namespace veskar
