/*
 * Builds the window that shows one notice in full and sizes it from the window it covers. The
 * static opener starts the dialog through a builder that receives the window's size, then waits
 * until it closes. The constructor creates the widgets and the column layout first, because the
 * theme and language passes that end it work on them. The close button is kept out of the layout
 * and placed by hand on every resize and theme change.
 */
#include "pages/support/NoticeDialog.h"

#include "l10n/AppLocalizations.h"
#include "pages/support/NoticeRules.h"
#include "pages/support/NoticeText.h"
#include "widgets/DialogOf.h"
#include "widgets/IconButton.h"
#include "widgets/IsolatedText.h"
#include "widgets/PlainLabel.h"
#include "widgets/Theme.h"

#include <QVBoxLayout>

namespace veskar {

NoticeDialog::NoticeDialog(const SupportContext& context, const std::optional<QString>& title, const QString& content,
    QWidget* parent)
    : DialogSurface(parent), m_heading(title), m_title(new PlainLabel), m_divider(new QWidget),
      m_text(new NoticeText(context, content, NoticeText::Place::dialog)),
      m_close(new IconButton(QStringLiteral("close")))
{
    setObjectName(QStringLiteral("noticeDialog"));
    m_title->setObjectName(QStringLiteral("noticeTitle"));
    m_title->setWordWrap(true);
    m_divider->setFixedHeight(1);
    // Without the fill the divider would paint nothing: its colour is only the Window role that
    // applyTheme() sets.
    m_divider->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->addWidget(m_title);
    column->addWidget(m_divider);
    column->addWidget(m_text, 1);
    // Over the text, not in the column: the text scrolls beneath it.
    m_close->setParent(this);
    m_close->setObjectName(QStringLiteral("noticeClose"));
    m_close->setFilled(true);
    connect(m_close, &IconButton::clicked, this, &NoticeDialog::dismiss);
    retranslate();
    applyTheme();
}

QCoro::Task<void> NoticeDialog::open(QWidget* context, const SupportContext& support, std::optional<QString> title,
    QString content)
{
    // Capturing by reference is sound here: the parameters live in the coroutine's frame, which
    // stays until the dialog has closed.
    auto build = [&support, &title, &content](QSize window) {
        auto* dialog = new NoticeDialog(support, title, content);
        dialog->fitTo(window);
        return dialog;
    };
    auto showing = openDialog(context, build);
    co_await std::move(showing);
}

void NoticeDialog::fitTo(const QSize& window)
{
    m_fit = NoticeRules::dialogSize(window);
    setFixedSize(m_fit);
    updateGeometry();
}

void NoticeDialog::applyTheme()
{
    const Theme& t = theme();
    const int pad = t.tokens().spacing.xl;
    // No bottom margin, so the text runs down to the dialog's edge, beneath the button.
    static_cast<QVBoxLayout*>(layout())->setContentsMargins(pad, pad, pad, 0);
    layout()->setSpacing(t.tokens().spacing.m);
    QFont title = t.font(t.textTheme().titleLarge);
    title.setBold(true);
    m_title->setFont(title);
    QPalette p = m_divider->palette();
    p.setColor(QPalette::Window, t.colorScheme().outlineVariant);
    m_divider->setPalette(p);
    // The button's distance from the edge comes from the theme too. The handler ignores its event,
    // so null will do.
    resizeEvent(nullptr);
}

void NoticeDialog::retranslate()
{
    // m_heading stays none for an untitled notice, so the fallback follows a change of language. A
    // title that is present but empty is kept as it is.
    m_title->setText(m_heading.value_or(appLocalizations().noticeCenter()));
    IsolatedText::followText(*m_title);
    // The text is named by the heading over it (the panel's title: no buddy, which would take
    // an '&' in it for a shortcut mark).
    m_text->setAccessibleName(m_heading.value_or(appLocalizations().noticeCenter()));
}

void NoticeDialog::resizeEvent(QResizeEvent*)
{
    const int edge = theme().tokens().spacing.l;
    const QSize button = m_close->sizeHint();
    m_close->setGeometry(width() - edge - button.width(), height() - edge - button.height(), button.width(),
        button.height());
    m_close->raise();
}

}  // namespace veskar
