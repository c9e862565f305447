/*
 * Shows the form for a new support ticket and hands back a checked draft. The constructor fills
 * the fields from a given draft and leaves the visible texts to retranslate and the fonts, colours
 * and field height to applyTheme, so both can run again later on the same widgets. The create
 * button leads to submit, which either shows what is missing and keeps the dialog open or finishes
 * with the draft. The subject field's direction is set apart from the rest of the form, following
 * its text as it changes.
 */
#include "pages/support/CreateTicketDialog.h"

#include "l10n/AppLocalizations.h"
#include "widgets/IsolatedText.h"
#include "widgets/PlainLabel.h"
#include "widgets/Theme.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace veskar {

namespace {

// The form's width where the window has room, and the lines the message field shows.
constexpr int kFormWidth = 420;
constexpr int kMessageLines = 3;

}  // namespace

CreateTicketDialog::CreateTicketDialog(const TicketRules::Draft& draft, QWidget* parent)
    : DialogOf(QString(), nullptr, parent), m_subject(new QLineEdit(draft.subject)), m_subjectError(new PlainLabel),
      m_levelLabel(new PlainLabel), m_level(new QComboBox), m_message(new QPlainTextEdit(draft.message)),
      m_messageError(new PlainLabel)
{
    setObjectName(QStringLiteral("createTicketDialog"));
    m_subject->setObjectName(QStringLiteral("ticketSubject"));
    m_level->setObjectName(QStringLiteral("ticketLevel"));
    m_message->setObjectName(QStringLiteral("ticketMessage"));
    // Tab moves on to the next field instead of being typed into the message.
    m_message->setTabChangesFocus(true);
    m_subjectError->setObjectName(QStringLiteral("ticketSubjectError"));
    m_messageError->setObjectName(QStringLiteral("ticketMessageError"));
    m_subjectError->hide();
    m_messageError->hide();
    // The entries start without text; retranslate names them by row, so row and level must stay
    // the same number. The level is also kept as item data, which submit reads.
    for (int level = 0; level < TicketRules::kLevels; ++level) {
        m_level->addItem(QString(), level);
    }
    // The range is tested on the 64-bit value before the cast, so a huge level can't be cut down
    // to a valid-looking row. A level outside it, such as -1, selects the first entry.
    m_level->setCurrentIndex(
        draft.level >= 0 && draft.level < TicketRules::kLevels ? static_cast<int>(draft.level) : 0);

    auto* form = new QWidget;
    // The layout belongs to form, so each widget added below becomes a child of form, which then
    // owns the fields made without a parent.
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_subject);
    column->addWidget(m_subjectError);
    column->addWidget(m_levelLabel);
    column->addWidget(m_level);
    column->addWidget(m_message);
    column->addWidget(m_messageError);
    setContent(form);
    setContentWidth(kFormWidth);
    m_cancel = addButton(QString(), QStringLiteral("cancelButton"));
    m_cancel->setProperty("textButton", true);
    m_create = addButton(QString(), QStringLiteral("createButton"));
    connect(m_cancel, &QPushButton::clicked, this, [this] { dismiss(); });
    connect(m_create, &QPushButton::clicked, this, &CreateTicketDialog::submit);
    connect(m_subject, &QLineEdit::textChanged, this, [this] { followSubjectDirection(); });
    // The draft's subject was set before textChanged was connected, so its direction has to be
    // worked out here once.
    followSubjectDirection();
    // Has to follow the adding of both buttons and the level entries, as it writes their texts
    // through the stored pointers and rows.
    retranslate();
    applyTheme();
}

QCoro::Task<std::optional<TicketRules::Draft>> CreateTicketDialog::ask(QWidget* context, TicketRules::Draft draft)
{
    return openDialog(context, new CreateTicketDialog(draft));
}

bool CreateTicketDialog::showsSubjectError() const
{
    // Asks for the label's own hidden flag: isVisible would also be false while the dialog itself
    // is not on screen.
    return !m_subjectError->isHidden();
}

bool CreateTicketDialog::showsMessageError() const
{
    return !m_messageError->isHidden();
}

void CreateTicketDialog::submit()
{
    const TicketRules::Form form = TicketRules::checkForm(m_subject->text(), m_message->toPlainText());
    // Both labels are set on every try, so two missing fields show together and an error goes away
    // once its field is filled.
    m_subjectError->setVisible(form.subjectMissing);
    m_messageError->setVisible(form.messageMissing);
    if (!form.valid()) {
        return;
    }
    const qint64 level = m_level->currentIndex() < 0 ? 0 : m_level->currentData().toLongLong();
    // Takes the subject and message as checkForm returned them, not the raw field texts.
    finish(TicketRules::Draft{form.subject, level, form.message});
}

// The subject is the user's own text: it reads in the direction of its first strong letter, and
// an empty field in the layout's, so the cursor waits on the side the user starts writing from.
// The alignment is absolute: an empty line edit otherwise takes the keyboard's direction.
void CreateTicketDialog::followSubjectDirection()
{
    const QString text = m_subject->text();
    const Qt::LayoutDirection reading = text.isEmpty() ? layoutDirection() : IsolatedText::directionOf(text);
    // A direction set explicitly is no longer inherited from the dialog, which is why changeEvent
    // has to call this again when the layout turns.
    m_subject->setLayoutDirection(reading);
    const Qt::Alignment side = reading == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    m_subject->setAlignment(side | Qt::AlignAbsolute | Qt::AlignVCenter);
}

void CreateTicketDialog::changeEvent(QEvent* event)
{
    CommonDialog::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) {
        followSubjectDirection();
    }
}

void CreateTicketDialog::retranslate()
{
    const AppLocalizations& texts = appLocalizations();
    setTitle(texts.createTicket());
    m_subject->setPlaceholderText(texts.ticketTitle());
    m_subjectError->setText(texts.pleaseInputTicketTitle());
    m_levelLabel->setText(texts.priority());
    m_level->setItemText(0, texts.low());
    m_level->setItemText(1, texts.medium());
    m_level->setItemText(2, texts.high());
    m_message->setPlaceholderText(texts.ticketContent());
    m_messageError->setText(texts.pleaseInputTicketContent());
    m_cancel->setText(texts.cancel());
    m_create->setText(texts.create());
}

void CreateTicketDialog::applyTheme()
{
    CommonDialog::applyTheme();
    const Theme& t = theme();
    for (PlainLabel* error : {m_subjectError, m_messageError}) {
        // The palette is copied, changed and set again, so the label's other colours stay as they
        // were.
        QPalette p = error->palette();
        p.setColor(QPalette::WindowText, t.colorScheme().error);
        error->setPalette(p);
        error->setFont(t.font(t.textTheme().bodySmall));
    }
    m_levelLabel->setFont(t.font(t.textTheme().labelMedium));
    const QFontMetrics metrics(m_message->font());
    // Frame and document margin count twice, for top and bottom. With a line spacing of 17, a
    // frame of 1 and a margin of 4, the height is 17 * 3 + 2 * (1 + 4) = 61 pixels.
    const int frame = 2 * (m_message->frameWidth() + static_cast<int>(m_message->document()->documentMargin()));
    m_message->setFixedHeight(metrics.lineSpacing() * kMessageLines + frame);
}

}  // namespace veskar
