/*
 * Keeps a floating row of edit buttons in step with an editor's selection. show() stores the
 * anchor points, puts an empty card into the editor's window and calls refresh(), which fills the
 * row, places the card and raises it. A click runs its entry on the target; if that changes the
 * text or selection, the change leads back into refresh(), which rebuilds the row or removes the
 * card. m_justShown lets the refresh() made by show() pass with an empty selection.
 */
#include "widgets/ContextMenuControllerImpl.h"

#include "l10n/AppLocalizations.h"
#include "widgets/ThemeHost.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>

#include <algorithm>

namespace veskar {
namespace {

// The toolbar's card: the menu surface with rounded corners.
class SelectionToolbar : public QWidget {
public:
    explicit SelectionToolbar(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("selectionToolbar"));
        auto* row = new QHBoxLayout(this);
        // The padding is read once, when the card is made, while the colour and radius are read at
        // each paint.
        const int pad = ThemeHost::of(parent).tokens().spacing.xs;
        row->setContentsMargins(pad, pad, pad, pad);
        row->setSpacing(0);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Theme& t = ThemeHost::of(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(t.colorScheme().surfaceContainer);
        const double r = t.tokens().radius.medium;
        p.drawRoundedRect(QRectF(rect()), r, r);
    }
};

QString labelOf(ContextMenuControllerImpl::Entry entry)
{
    const AppLocalizations& texts = appLocalizations();
    switch (entry) {
    case ContextMenuControllerImpl::Entry::copy:
        return texts.copy();
    case ContextMenuControllerImpl::Entry::paste:
        return texts.paste();
    case ContextMenuControllerImpl::Entry::cut:
        return texts.cut();
    case ContextMenuControllerImpl::Entry::selectAll:
        return texts.selectAll();
    }
    return {};
}

// Object names stay the same whatever the language, unlike the labels.
QString nameOf(ContextMenuControllerImpl::Entry entry)
{
    switch (entry) {
    case ContextMenuControllerImpl::Entry::copy:
        return QStringLiteral("copyButton");
    case ContextMenuControllerImpl::Entry::paste:
        return QStringLiteral("pasteButton");
    case ContextMenuControllerImpl::Entry::cut:
        return QStringLiteral("cutButton");
    case ContextMenuControllerImpl::Entry::selectAll:
        return QStringLiteral("selectAllButton");
    }
    return {};
}

// A plain text editor as the toolbar's target.
class PlainTextTarget final : public ContextMenuControllerImpl::Target {
public:
    explicit PlainTextTarget(QPlainTextEdit* editor) : m_editor(editor) { }
    QWidget* widget() const override { return m_editor; }
    QString text() const override { return m_editor ? m_editor->toPlainText() : QString(); }
    int selectionStart() const override { return m_editor ? m_editor->textCursor().selectionStart() : 0; }
    int selectionEnd() const override { return m_editor ? m_editor->textCursor().selectionEnd() : 0; }
    void run(ContextMenuControllerImpl::Entry entry) override
    {
        if (m_editor) {
            ContextMenuControllerImpl::runEntry(*m_editor, entry);
        }
    }

private:
    // Turns null when the editor is destroyed; the target then reports empty text and a selection
    // from 0 to 0, and run() does nothing.
    QPointer<QPlainTextEdit> m_editor;
};

}  // namespace

QList<ContextMenuControllerImpl::Entry> ContextMenuControllerImpl::entriesFor(const QString& text, int selectionStart,
    int selectionEnd)
{
    // The ends may come in either order and may lie outside the text: with 5 characters, 9 and 2
    // become from 2 and to 5.
    const int from = std::clamp(std::min(selectionStart, selectionEnd), 0, static_cast<int>(text.size()));
    const int to = std::clamp(std::max(selectionStart, selectionEnd), 0, static_cast<int>(text.size()));
    const bool selected = to > from;
    const bool whole = from == 0 && to == text.size();
    QList<Entry> entries;
    if (selected)
        entries.append(Entry::copy);
    entries.append(Entry::paste);
    if (selected)
        entries.append(Entry::cut);
    // For "hello", 1 to 3 gives copy, paste, cut and select all; 0 to 5 drops select all, as
    // nothing is left to add; 3 to 3 gives paste alone.
    if (selected && !whole)
        entries.append(Entry::selectAll);
    return entries;
}

ContextMenuControllerImpl::ContextMenuControllerImpl(QPlainTextEdit* editor, QObject* parent)
    : ContextMenuControllerImpl(new PlainTextTarget(editor), parent)
{
    // The delegated constructor only stores the pointer, so ownership is taken here. With a target
    // passed in by the caller m_ownTarget stays empty and nothing is freed.
    m_ownTarget.reset(m_target);
    // Every change of the editor's text or selection builds the toolbar again.
    connect(editor, &QPlainTextEdit::selectionChanged, this, &ContextMenuControllerImpl::refresh);
    // Typing at a bare caret changes no selection, so this signal is what removes a toolbar opened
    // only for paste. It also matters for select all, which depends on the text's length.
    connect(editor, &QPlainTextEdit::textChanged, this, &ContextMenuControllerImpl::refresh);
}

// The target must not be null: its widget is asked for here, once, and then watched through
// m_editor.
ContextMenuControllerImpl::ContextMenuControllerImpl(Target* target, QObject* parent)
    : QObject(parent), m_target(target), m_editor(target->widget())
{ }

ContextMenuControllerImpl::~ContextMenuControllerImpl()
{
    // The toolbar is a child of the window, not of this object, so it would outlive the
    // controller. If the window has already destroyed it, the pointer is null and the delete does
    // nothing.
    delete m_toolbar;
}

QList<ContextMenuControllerImpl::Entry> ContextMenuControllerImpl::currentEntries() const
{
    return entriesFor(m_target->text(), m_target->selectionStart(), m_target->selectionEnd());
}

void ContextMenuControllerImpl::show(QPoint primary, std::optional<QPoint> secondary)
{
    remove();
    if (!m_editor)
        return;
    m_primary = primary;
    // Without a secondary point this is the editor's top left corner, from which place() then
    // measures when there is no room above.
    m_secondary = secondary.value_or(QPoint());
    // A child of the window rather than of the editor, so the card is not clipped to the editor's
    // area.
    m_toolbar = new SelectionToolbar(m_editor->window());
    m_justShown = true;
    refresh();
}

void ContextMenuControllerImpl::hide()
{
    remove();
}

void ContextMenuControllerImpl::remove()
{
    if (m_toolbar) {
        m_toolbar->hide();
        // Deletion waits for the event loop because this can run inside a click on one of the
        // card's own buttons, as when cut collapses the selection. Hiding first makes the card
        // vanish at once.
        m_toolbar->deleteLater();
    }
    m_toolbar = nullptr;
    m_justShown = true;
}

void ContextMenuControllerImpl::refresh()
{
    // Editor signals also arrive while no toolbar is shown; they end here.
    if (!m_toolbar || !m_editor)
        return;
    const QList<Entry> entries = currentEntries();
    if (m_justShown) {
        m_justShown = false;
    } else if (m_target->selectionStart() == m_target->selectionEnd()) {
        remove();
        return;
    }
    // The cast holds because SelectionToolbar's constructor installs a QHBoxLayout.
    auto* row = static_cast<QHBoxLayout*>(m_toolbar->layout());
    while (QLayoutItem* item = row->takeAt(0)) {
        // takeAt() hands over only the layout item; the button is still a child of the card and
        // has to be deleted separately.
        delete item->widget();
        delete item;
    }
    for (Entry entry : entries) {
        auto* button = new QPushButton(labelOf(entry));
        button->setObjectName(nameOf(entry));
        button->setProperty("outlined", true);
        button->setFlat(true);
        button->setFocusPolicy(Qt::NoFocus);  // the editor keeps the focus and its selection
        connect(button, &QPushButton::clicked, this, [this, entry] {
            if (m_editor) {
                m_target->run(entry);
            }
        });
        row->addWidget(button);
    }
    // Placed before it is shown, so it does not appear at its old position first; this also
    // follows the new width when the number of buttons changes.
    place();
    m_toolbar->show();
    m_toolbar->raise();
}

void ContextMenuControllerImpl::place()
{
    QWidget* window = m_toolbar->parentWidget();
    m_toolbar->adjustSize();
    const QSize size = m_toolbar->sizeHint();
    const int gap = ThemeHost::of(window).tokens().spacing.s;
    // mapTo() needs an ancestor of the editor, which the window taken in show() is.
    const QPoint above = m_editor->mapTo(window, m_primary);
    const QPoint below = m_editor->mapTo(window, m_secondary);
    // Above the selection when there is room, below it otherwise.
    const bool fitsAbove = above.y() - gap - size.height() >= 0;
    const QPoint anchor = fitsAbove ? above : below;
    // Centred on the anchor, then kept inside the window: at width 400 with a 120 wide card, an
    // anchor at 390 gives 330, clamped to 280. The inner max keeps the upper bound from falling
    // below 0 when the card is wider than the window, which std::clamp does not allow.
    const int x = std::clamp(anchor.x() - size.width() / 2, 0, std::max(0, window->width() - size.width()));
    // With a gap of 8 and a height of 40, a primary point at 100 puts the top at 52; one at 30
    // would give -18, so the card goes below the secondary point.
    const int y = fitsAbove ? above.y() - gap - size.height() : below.y() + gap;
    m_toolbar->setGeometry(QRect(QPoint(x, y), size));
}

}  // namespace veskar
