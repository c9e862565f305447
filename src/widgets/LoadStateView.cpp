#include "widgets/LoadStateView.h"

#include "l10n/AppLocalizations.h"
#include "widgets/ColorExtension.h"
#include "widgets/IconView.h"
#include "widgets/PageLayout.h"
#include "widgets/PlainLabel.h"
#include "widgets/ProgressSpinner.h"
#include "widgets/Theme.h"

#include <QLayout>
#include <QPushButton>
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

}  // namespace

LoadStateView::LoadStateView(const QString& name, QWidget* content, QWidget* parent)
    : Themed<QWidget>(parent), m_stack(new QStackedLayout(this)), m_errorIcon(new IconView(QStringLiteral("error"))),
      m_errorTitle(centredText()), m_errorText(centredText(name + QStringLiteral("Error"))), m_retry(new QPushButton),
      m_emptyIcon(new IconView(QString())), m_emptyTitle(centredText(name + QStringLiteral("Empty"))),
      m_emptyDescription(centredText()), m_content(content)
{
    setObjectName(name + QStringLiteral("LoadView"));
    auto* spinner = new ProgressSpinner;
    spinner->setObjectName(name + QStringLiteral("Loading"));
    m_stack->addWidget(PageLayout::centred({spinner}));

    m_errorIcon->setColor([](const Theme& t) { return t.colorScheme().error; });
    m_errorIcon->hide();
    m_errorTitle->hide();
    m_retry->setObjectName(name + QStringLiteral("Retry"));
    connect(m_retry, &QPushButton::clicked, this, &LoadStateView::retryClicked);
    m_errorBox = PageLayout::centred({m_errorIcon, m_errorTitle, m_errorText, m_retry});
    m_stack->addWidget(m_errorBox);

    m_emptyIcon->hide();
    m_emptyDescription->hide();
    m_emptyBox = PageLayout::centred({m_emptyIcon, m_emptyTitle, m_emptyDescription});
    m_stack->addWidget(m_emptyBox);

    m_stack->addWidget(m_content);
    retranslate();
    applyTheme();
    setState(State::loading);
}

void LoadStateView::setState(State state, const QString& errorText)
{
    if (state == State::error) {
        m_errorText->setText(errorText);
    }
    m_state = state;
    m_stack->setCurrentIndex(static_cast<int>(state));
}

void LoadStateView::setEmptyText(const QString& title, const QString& description)
{
    m_emptyTitle->setText(title);
    m_emptyDescription->setText(description);
    m_emptyDescription->setVisible(!description.isEmpty());
}

void LoadStateView::setEmptyLook(EmptyLook look, const QString& icon)
{
    m_emptyLook = look;
    m_emptyIcon->setName(icon);
    m_emptyIcon->setVisible(!icon.isEmpty());
    applyTheme();
}

void LoadStateView::setErrorTitle(const QString& title)
{
    m_errorTitle->setText(title);
    m_errorTitle->setVisible(!title.isEmpty());
    m_errorIcon->setVisible(!title.isEmpty());
}

void LoadStateView::setContent(QWidget* content)
{
    QWidget* old = m_content;
    m_content = content;
    m_stack->insertWidget(static_cast<int>(State::content), content);
    m_stack->removeWidget(old);
    old->deleteLater();
    m_stack->setCurrentIndex(static_cast<int>(m_state));
}

void LoadStateView::applyTheme()
{
    const Theme& t = theme();
    const TextTheme& text = t.textTheme();
    const ColorScheme& s = t.colorScheme();
    m_errorBox->layout()->setSpacing(t.tokens().spacing.l);
    m_emptyBox->layout()->setSpacing(t.tokens().spacing.s);
    m_errorTitle->setFont(t.font(text.titleMedium));
    m_errorText->setFont(t.font(text.bodyMedium));
    ColorExtension::setTextColour(m_errorText, s.error);
    const bool titled = m_emptyLook == EmptyLook::titled;
    m_emptyTitle->setFont(t.font(titled ? text.titleMedium : text.bodyLarge));
    ColorExtension::setTextColour(m_emptyTitle, titled ? s.onSurface : s.onSurfaceVariant);
    m_emptyDescription->setFont(t.font(text.bodyMedium));
}

void LoadStateView::retranslate()
{
    m_retry->setText(appLocalizations().retry());
}

}  // namespace veskar
