/*
 * Keeps the four faces of a loading screen in one stacked layout and shows one at a time. The
 * constructor builds them in the order of the State values; the public calls set the text where
 * there is one and then go through show(), which records the state and uses it as the stack index.
 * Retry only emits retryClicked(), so starting the load again is left to whoever listens.
 */
#include "pages/account/LoadStateView.h"

#include "l10n/AppLocalizations.h"
#include "pages/account/AccountLook.h"
#include "widgets/NullStatus.h"
#include "widgets/PlainLabel.h"
#include "widgets/ProgressSpinner.h"

#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace veskar {

LoadStateView::LoadStateView(QWidget* content, QWidget* parent) : Themed<QWidget>(parent), m_content(content)
{
    m_stack = new QStackedLayout(this);
    auto* spinnerBox = new QWidget;
    auto* spinnerLayout = new QVBoxLayout(spinnerBox);
    m_spinner = new ProgressSpinner;
    m_spinner->setObjectName(QStringLiteral("loadingSpinner"));
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_stack->addWidget(spinnerBox);

    m_errorBox = new QWidget;
    m_errorBox->setObjectName(QStringLiteral("errorView"));
    auto* errorLayout = new QVBoxLayout(m_errorBox);
    errorLayout->addStretch();
    m_errorText = new PlainLabel;
    m_errorText->setObjectName(QStringLiteral("errorText"));
    m_errorText->setWordWrap(true);
    m_errorText->setAlignment(Qt::AlignCenter);
    errorLayout->addWidget(m_errorText);
    m_retry = new QPushButton;
    m_retry->setObjectName(QStringLiteral("retryButton"));
    errorLayout->addWidget(m_retry, 0, Qt::AlignHCenter);
    errorLayout->addStretch();
    m_stack->addWidget(m_errorBox);

    m_empty = new NullStatus;
    m_empty->setObjectName(QStringLiteral("emptyView"));
    m_stack->addWidget(m_empty);
    // The content goes in last to match State: spinner 0, error 1, empty text 2, content 3.
    // Reordering either side alone would make show() bring up the wrong view.
    m_stack->addWidget(m_content);
    connect(m_retry, &QPushButton::clicked, this, &LoadStateView::retryClicked);
    retranslate();
    applyTheme();
    show(State::loading);
}

void LoadStateView::showLoading()
{
    show(State::loading);
}

void LoadStateView::showError(const QString& text)
{
    m_errorText->setText(text);
    show(State::error);
}

void LoadStateView::showEmpty(const QString& text)
{
    m_empty->setLabel(text);
    show(State::empty);
}

void LoadStateView::showContent()
{
    show(State::content);
}

// This name hides QWidget::show() in the class, so a call without a state does not compile on a
// LoadStateView.
void LoadStateView::show(State state)
{
    m_state = state;
    m_stack->setCurrentIndex(static_cast<int>(state));
}

void LoadStateView::applyTheme()
{
    AccountLook::setTextColor(m_errorText, theme().colorScheme().error);
    m_errorBox->layout()->setSpacing(theme().tokens().spacing.l);
}

void LoadStateView::retranslate()
{
    m_retry->setText(appLocalizations().retry());
}

}  // namespace veskar
