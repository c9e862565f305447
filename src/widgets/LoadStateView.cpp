/*
 * Turns a stack between the content and three bodies for loading, error and empty. setState()
 * drives it: it runs the timer for slow loads, decides whether the content stays on screen under a
 * small badge, makes a body that is missing and turns the stack to it. The texts are kept in
 * members apart from the labels, and showTexts() copies them into the labels that exist, so a
 * setter may be called before its body is made. The labels are QPointers, which become null when
 * their body is deleted.
 */
#include "widgets/LoadStateView.h"

#include "l10n/AppLocalizations.h"
#include "widgets/CardPaint.h"
#include "widgets/ColorExtension.h"
#include "widgets/IconView.h"
#include "widgets/Icons.h"
#include "widgets/PageLayout.h"
#include "widgets/PlainLabel.h"
#include "widgets/ProgressSpinner.h"
#include "widgets/Theme.h"

#include <QIcon>
#include <QLayout>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedLayout>

namespace veskar {

namespace {

PlainLabel* centredText(const QString& name = {})
{
    auto* label = new PlainLabel;
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The small indicator over content kept while it loads again: a spinner on a round badge, so
// that it stands out from whatever content lies under it.
class RefreshBadge : public Themed<QWidget> {
public:
    explicit RefreshBadge(QWidget* parent) : Themed<QWidget>(parent), m_spinner(new ProgressSpinner(this))
    {
        // Lets presses through to the content underneath, which stays usable while it loads again.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        applyTheme();
    }
    QSize sizeHint() const override
    {
        const int pad = theme().tokens().spacing.xs;
        // The padding counts on both sides: a spinner 20 wide with a padding of 4 gives a badge 28
        // wide.
        return m_spinner->sizeHint() + QSize(2 * pad, 2 * pad);
    }

protected:
    void applyTheme() override
    {
        const int pad = theme().tokens().spacing.xs;
        m_spinner->setGeometry(QRect(QPoint(pad, pad), m_spinner->sizeHint()));
        update();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        CardPaint::roundBadge(p, rect(), theme());
    }

private:
    ProgressSpinner* m_spinner;
};

// Shown with a text, hidden without one.
template<class Control> void setShownText(const QPointer<Control>& control, const QString& text)
{
    // Null while the body that holds the control does not exist; its text then waits in the view's
    // members.
    if (control) {
        control->setText(text);
        control->setVisible(!text.isEmpty());
    }
}

}  // namespace

LoadStateView::LoadStateView(const QString& name, QWidget* content, Bodies bodies, QWidget* parent)
    : Themed<QWidget>(parent), m_name(name), m_bodies(bodies), m_stack(new QStackedLayout(this)), m_content(content)
{
    setObjectName(name + QStringLiteral("LoadView"));
    m_slow.setSingleShot(true);
    m_slow.setInterval(kSlowAfter);
    connect(&m_slow, &QTimer::timeout, this, [this] {
        m_slowShown = true;
        showTexts();
    });
    m_stack->addWidget(m_content);
    if (m_bodies == Bodies::kept) {
        // The values of loading, error and empty are 0, 1 and 2 and serve as indexes into m_body;
        // content, 3, has no place there.
        for (State state : {State::loading, State::error, State::empty}) {
            m_body[static_cast<int>(state)] = makeBody(state);
        }
    }
    retranslate();
    applyTheme();
    // m_state already is loading, so setState() sees no change of state and leaves the timer
    // alone; it is started by hand below.
    setState(State::loading);
    // The view begins with a load under way.
    m_slow.start();
}

QWidget* LoadStateView::makeBody(State state)
{
    QWidget* body = nullptr;
    switch (state) {
    case State::loading: {
        auto* spinner = new ProgressSpinner;
        spinner->setObjectName(m_name + QStringLiteral("Loading"));
        m_loadingLine = centredText(m_name + QStringLiteral("LoadingText"));
        body = PageLayout::centred({spinner, m_loadingLine});
        break;
    }
    case State::error:
        m_errorIcon = new IconView(QStringLiteral("error"));
        // Given as a function of the theme instead of a fixed colour.
        m_errorIcon->setColor([](const Theme& t) { return t.colorScheme().error; });
        m_errorTitle = centredText();
        m_errorLine = centredText(m_name + QStringLiteral("Error"));
        m_retry = new QPushButton(appLocalizations().retry());
        m_retry->setObjectName(m_name + QStringLiteral("Retry"));
        connect(m_retry, &QPushButton::clicked, this, &LoadStateView::retryClicked);
        body = PageLayout::centred({m_errorIcon, m_errorTitle, m_errorLine, m_retry});
        break;
    case State::empty:
        m_emptyIcon = new IconView(m_emptyIconName);
        m_emptyTitle = centredText(m_name + QStringLiteral("Empty"));
        m_emptyDescription = centredText();
        m_emptyAction = new QPushButton;
        m_emptyAction->setObjectName(m_name + QStringLiteral("EmptyAction"));
        // Shares Retry's signal, so the screen needs one handler for both buttons.
        connect(m_emptyAction, &QPushButton::clicked, this, &LoadStateView::retryClicked);
        body = PageLayout::centred({m_emptyIcon, m_emptyTitle, m_emptyDescription, m_emptyAction});
        break;
    case State::content:
        // The content is already in the stack and must not be added again.
        return m_content;
    }
    m_stack->addWidget(body);
    // Fills the new labels with the texts set before this body existed.
    showTexts();
    applyTheme();
    return body;
}

void LoadStateView::setState(State state, const QString& errorText)
{
    if (state == State::error) {
        m_errorText = errorText;
    }
    const State before = m_state;
    // The content stays only if it is on screen now. A second loading during such a load keeps it
    // too, while after an error or an empty view the stack shows another body, so the spinner
    // comes.
    const bool keepContent = state == State::loading && m_keepsContent && m_stack->currentWidget() == m_content &&
        (before == State::content || before == State::loading);
    m_state = state;
    // The timer starts only on entering the loading state. If loading is set at 0 s and again at 3
    // s, the slow notice still comes at 5 s with the default delay.
    if (state != State::loading) {
        m_slow.stop();
        m_slowShown = false;
    } else if (before != State::loading) {
        m_slowShown = false;
        m_slow.start();
    }
    if (keepContent && !m_refreshing) {
        m_refreshing = new RefreshBadge(this);
        m_refreshing->setObjectName(m_name + QStringLiteral("Refreshing"));
    }
    if (m_refreshing) {
        m_refreshing->setVisible(keepContent);
    }
    if (keepContent) {
        placeRefreshing();
        // Bodies added to the stack later are siblings of the badge and could cover it.
        m_refreshing->raise();
        return;
    }
    const int index = static_cast<int>(state);
    // The test for content comes first because its index, 3, lies past the end of m_body.
    if (state != State::content && !m_body[index]) {
        m_body[index] = makeBody(state);
    }
    m_stack->setCurrentWidget(state == State::content ? m_content : m_body[index].data());
    // Runs after the stack has turned, so the bodies removed are not the current one. For content,
    // index 3 matches none of them and all three go.
    if (m_bodies == Bodies::onDemand) {
        for (int other = 0; other < 3; ++other) {
            if (other != index && m_body[other]) {
                // Later: the button that asked for this may be on it.
                QWidget* body = m_body[other];
                m_stack->removeWidget(body);
                body->hide();
                body->deleteLater();
                // The pointer would clear itself only once the deletion has run. Cleared now, a
                // quick return to that state makes a new body instead of showing one about to be
                // deleted.
                m_body[other] = nullptr;
            }
        }
    }
    showTexts();
}

void LoadStateView::showTexts()
{
    // The slow notice takes the place of the screen's own loading text until the state changes.
    setShownText(m_loadingLine, m_slowShown ? appLocalizations().serverSlowToAnswer() : m_loadingText);
    setShownText(m_errorTitle, m_errorTitleText);
    // The icon belongs to the heading: without a title the error view has neither.
    if (m_errorIcon) {
        m_errorIcon->setVisible(!m_errorTitleText.isEmpty());
    }
    setShownText(m_errorLine, m_errorText);
    setShownText(m_emptyTitle, m_emptyTitleText);
    setShownText(m_emptyDescription, m_emptyDescriptionText);
    if (m_emptyIcon) {
        m_emptyIcon->setName(m_emptyIconName);
        m_emptyIcon->setVisible(!m_emptyIconName.isEmpty());
    }
    setShownText(m_emptyAction, m_emptyActionText);
}

void LoadStateView::setEmptyText(const QString& title, const QString& description)
{
    m_emptyTitleText = title;
    m_emptyDescriptionText = description;
    showTexts();
}

void LoadStateView::setEmptyLook(EmptyLook look, const QString& icon)
{
    m_emptyLook = look;
    m_emptyIconName = icon;
    showTexts();
    applyTheme();
}

void LoadStateView::setEmptyAction(const QString& text)
{
    m_emptyActionText = text;
    showTexts();
}

void LoadStateView::setErrorTitle(const QString& title)
{
    m_errorTitleText = title;
    showTexts();
}

void LoadStateView::setLoadingText(const QString& text)
{
    m_loadingText = text;
    showTexts();
}

void LoadStateView::setKeepsContentWhileLoading(bool keeps)
{
    // Only stored here; it counts from the next setState().
    m_keepsContent = keeps;
}

void LoadStateView::setSlowAfter(std::chrono::milliseconds delay)
{
    // A running timer begins counting anew with this delay.
    m_slow.setInterval(delay);
}

bool LoadStateView::showsContent() const
{
    // Asks the stack, not m_state, which is loading while kept content loads again.
    return m_stack->currentWidget() == m_content;
}

void LoadStateView::placeRefreshing()
{
    if (!m_refreshing) {
        return;
    }
    // The badge is square and centred across the view: a side of 32 in a width of 400 puts it at x
    // = 184.
    const int side = m_refreshing->sizeHint().width();
    m_refreshing->setGeometry((width() - side) / 2, theme().tokens().spacing.m, side, side);
}

void LoadStateView::resizeEvent(QResizeEvent* event)
{
    Themed<QWidget>::resizeEvent(event);
    placeRefreshing();
}

void LoadStateView::setContent(QWidget* content)
{
    QWidget* old = m_content;
    m_content = content;
    // Added before the old content is removed, so the stack is not left empty in between.
    m_stack->addWidget(content);
    m_stack->removeWidget(old);
    old->deleteLater();
    if (m_state == State::content) {
        m_stack->setCurrentWidget(content);
    }
}

void LoadStateView::applyTheme()
{
    const Theme& t = theme();
    const TextTheme& text = t.textTheme();
    const ColorScheme& s = t.colorScheme();
    // One test covers the labels and the button too, since they are made together with their body.
    if (QWidget* error = m_body[static_cast<int>(State::error)]) {
        error->layout()->setSpacing(t.tokens().spacing.l);
        m_errorTitle->setFont(t.font(text.titleMedium));
        m_errorLine->setFont(t.font(text.bodyMedium));
        ColorExtension::setTextColour(m_errorLine, s.error);
        // The icon is a pixmap drawn in a theme colour, so a new theme needs a new one.
        m_retry->setIcon(QIcon(Icons::pixmap(QStringLiteral("refresh"), s.onPrimary, t.tokens().sizes.icon)));
    }
    if (QWidget* empty = m_body[static_cast<int>(State::empty)]) {
        empty->layout()->setSpacing(t.tokens().spacing.s);
        const bool titled = m_emptyLook == EmptyLook::titled;
        m_emptyTitle->setFont(t.font(titled ? text.titleMedium : text.bodyLarge));
        ColorExtension::setTextColour(m_emptyTitle, titled ? s.onSurface : s.onSurfaceVariant);
        m_emptyDescription->setFont(t.font(text.bodyMedium));
    }
}

void LoadStateView::retranslate()
{
    // Without an error body there is no button; the next one reads the current language when it is
    // made.
    if (m_retry) {
        m_retry->setText(appLocalizations().retry());
    }
}

}  // namespace veskar
