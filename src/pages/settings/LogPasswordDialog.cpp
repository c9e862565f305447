/*
 * Asks for a password and reports whether the check handed in by the caller accepted it. ask opens
 * the dialog and awaits its answer; submit runs the check and either closes with true or shows the
 * error row, while cancel closes with false. m_masked and m_error hold the view's state and
 * refresh applies them to the widgets, so a handler changes its flag first and then calls refresh.
 */
#include "pages/settings/LogPasswordDialog.h"

#include "l10n/AppLocalizations.h"
#include "widgets/IconButton.h"
#include "widgets/IconView.h"
#include "widgets/PlainLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

namespace veskar {
namespace {

// The dialog's width in a window wider than kWideWindow.
constexpr int kDialogWidth = 400;
// The comparison is strict: a window 769 wide gets the fixed dialog width, one 768 wide does not.
constexpr int kWideWindow = 768;
// The margin a line edit keeps on each side of its text, within its contents.
constexpr int kFieldTextMargin = 2;

}  // namespace

LogPasswordDialog::LogPasswordDialog(Check check, bool wide, QWidget* parent)
    : DialogOf({}, nullptr, parent), m_check(std::move(check))
{
    setObjectName(QStringLiteral("logPasswordDialog"));
    const ThemeTokens::Spacing& spacing = theme().tokens().spacing;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing.m);
    auto* shield = new IconView(QStringLiteral("shield"));
    shield->setColor([](const Theme& t) { return t.colorScheme().primary; });
    column->addWidget(shield, 0, Qt::AlignHCenter);
    m_line = new PlainLabel;
    m_line->setWordWrap(true);
    column->addWidget(m_line);

    auto* fieldRow = new QWidget;
    fieldRow->setObjectName(QStringLiteral("logPasswordFrame"));
    auto* fieldLayout = new QHBoxLayout(fieldRow);
    fieldLayout->setContentsMargins(spacing.s, 0, 0, 0);
    fieldLayout->addWidget(new IconView(QStringLiteral("lock")));
    m_field = new QLineEdit;
    m_field->setObjectName(QStringLiteral("logPasswordField"));
    m_field->setEchoMode(QLineEdit::Password);
    // The tooltip for a cut placeholder depends on the field's size and font, and the filter tells
    // when either changes.
    m_field->installEventFilter(this);
    fieldLayout->addWidget(m_field, 1);
    m_eye = new IconButton(QStringLiteral("eye"));
    m_eye->setObjectName(QStringLiteral("logPasswordEye"));
    fieldLayout->addWidget(m_eye);
    column->addWidget(fieldRow);

    m_errorRow = new QWidget;
    m_errorRow->setObjectName(QStringLiteral("logPasswordError"));
    m_errorRow->setAutoFillBackground(true);
    auto* errorLayout = new QHBoxLayout(m_errorRow);
    errorLayout->setContentsMargins(spacing.s, spacing.s, spacing.s, spacing.s);
    auto* errorIcon = new IconView(QStringLiteral("error"));
    errorIcon->setColor([](const Theme& t) { return t.colorScheme().error; });
    errorLayout->addWidget(errorIcon);
    m_errorText = new PlainLabel;
    m_errorText->setWordWrap(true);
    errorLayout->addWidget(m_errorText, 1);
    column->addWidget(m_errorRow);
    setContent(content);
    if (wide) {
        setContentWidth(kDialogWidth);
    }

    m_cancel = addButton({}, QStringLiteral("logPasswordCancel"));
    m_confirm = addButton({}, QStringLiteral("logPasswordConfirm"));
    connect(m_cancel, &QPushButton::clicked, this, [this] { answer(false); });
    connect(m_confirm, &QPushButton::clicked, this, &LogPasswordDialog::submit);
    connect(m_field, &QLineEdit::textEdited, this, &LogPasswordDialog::edited);
    connect(m_field, &QLineEdit::returnPressed, this, &LogPasswordDialog::submit);
    connect(m_eye, &IconButton::clicked, this, [this] {
        m_masked = !m_masked;
        refresh();
    });
    retranslate();
    // Called here because a virtual call made while the base class is being constructed cannot
    // reach this override. The error row must exist by then.
    applyTheme();
    refresh();
}

QCoro::Task<bool> LogPasswordDialog::ask(QWidget* context, Check check)
{
    // The lambda is not mutable, so its captured check is copied into the dialog rather than
    // moved.
    auto build = [check = std::move(check)](QSize window) {
        return new LogPasswordDialog(check, window.width() > kWideWindow);
    };
    auto asking = openDialog(context, std::move(build), DialogOptions().keepOpen());
    const std::optional<bool> accepted = co_await std::move(asking);
    // A dialog that ends without an answer counts as cancelled.
    co_return accepted.value_or(false);
}

void LogPasswordDialog::retranslate()
{
    const AppLocalizations& texts = appLocalizations();
    setTitle(texts.logPasswordRequired());
    m_line->setText(texts.pleaseInputLogPassword());
    m_field->setPlaceholderText(texts.pleaseInputLogPassword());
    // Must follow the new placeholder: a longer translation may be cut where the former one
    // fitted.
    placeholderTip();
    m_errorText->setText(texts.logPasswordIncorrect());
    m_cancel->setText(texts.cancel());
    m_confirm->setText(texts.confirm());
}

void LogPasswordDialog::applyTheme()
{
    CommonDialog::applyTheme();
    const ColorScheme& scheme = theme().colorScheme();
    // Starts from the row's own palette, so only these two roles change. The Window colour shows
    // because the row fills its background.
    QPalette palette = m_errorRow->palette();
    palette.setColor(QPalette::Window, scheme.errorContainer);
    palette.setColor(QPalette::WindowText, scheme.onErrorContainer);
    m_errorRow->setPalette(palette);
}

bool LogPasswordDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed. It still goes on to the base class, whose result decides whether
    // the field receives it.
    if (watched == m_field && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)) {
        placeholderTip();
    }
    return CommonDialog::eventFilter(watched, event);
}

void LogPasswordDialog::placeholderTip()
{
    // QLineEdit::initStyleOption is protected, so the option is filled from what is public. The
    // frame width counts only when the field has a frame, since the style takes it off the text's
    // rectangle.
    QStyleOptionFrame option;
    option.initFrom(m_field);
    option.lineWidth =
        m_field->hasFrame() ? m_field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, m_field) : 0;
    const QRect text = m_field->style()
                           ->subElementRect(QStyle::SE_LineEditContents, &option, m_field)
                           .marginsRemoved(m_field->textMargins());
    // The field keeps a small margin on each side of its text.
    const int room = text.width() - 2 * kFieldTextMargin;
    const QString placeholder = m_field->placeholderText();
    // With a text rectangle 204 wide the room is 204 - 2 * 2 = 200: a placeholder 200 wide fits,
    // one 201 wide gets the tooltip. The empty string clears a tooltip set earlier.
    const bool cut = m_field->fontMetrics().horizontalAdvance(placeholder) > room;
    m_field->setToolTip(cut ? plainToolTip(placeholder) : QString());
}

void LogPasswordDialog::edited()
{
    // The error speaks of the text that was submitted, so the first edit after it hides the row.
    m_error = false;
    refresh();
}

void LogPasswordDialog::submit()
{
    // Enter in the field arrives here even while the confirm button is disabled, so empty text is
    // stopped before the check.
    if (m_field->text().isEmpty()) {
        return;
    }
    if (m_check(m_field->text())) {
        answer(true);
        return;
    }
    // The dialog stays open and keeps the typed text, so it can be corrected and submitted again.
    m_error = true;
    refresh();
}

void LogPasswordDialog::answer(bool accepted)
{
    // Listeners hear the answer before finish ends the dialog.
    emit answered(accepted);
    finish(accepted);
}

void LogPasswordDialog::refresh()
{
    // The echo mode changes only what is drawn; text() returns the real characters in both modes.
    m_field->setEchoMode(m_masked ? QLineEdit::Password : QLineEdit::Normal);
    // The open eye while masked: a tap shows the text.
    m_eye->setIconName(m_masked ? QStringLiteral("eye") : QStringLiteral("eye-off"));
    m_confirm->setEnabled(!m_field->text().isEmpty());
    m_errorRow->setVisible(m_error);
}

}  // namespace veskar
