/*
 * Stacks a title, one content widget and a row of buttons in a vertical layout, and takes spacing,
 * fonts and colours from the theme. The title keeps its place in the layout even while an empty
 * text hides it, so the content belongs at index 1 and the buttons come last. The constructor
 * calls applyTheme() at the end because that needs the title and both layouts.
 */
#include "widgets/CommonDialog.h"

#include "widgets/PlainLabel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace veskar {

CommonDialog::CommonDialog(const QString& title, QWidget* content, QWidget* parent)
    : DialogSurface(parent), m_title(new PlainLabel(title)), m_layout(new QVBoxLayout(this)), m_buttons(new QHBoxLayout)
{
    setObjectName(QStringLiteral("commonDialog"));
    m_title->setObjectName(QStringLiteral("dialogTitle"));
    m_title->setWordWrap(true);
    m_title->setVisible(!title.isEmpty());
    m_layout->addWidget(m_title);
    // The stretch comes first and takes the spare width, which pushes later buttons to the end of
    // the row.
    m_buttons->addStretch(1);
    m_layout->addLayout(m_buttons);
    setContent(content);
    applyTheme();
}

void CommonDialog::setTitle(const QString& title)
{
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
}

QString CommonDialog::title() const
{
    return m_title->text();
}

void CommonDialog::setContent(QWidget* content)
{
    // Setting the same widget again must stop here, or the delete below would destroy the content
    // being installed.
    if (m_content == content)
        return;
    delete m_content;
    m_content = content;
    if (m_content)
        m_layout->insertWidget(1, m_content, 1);
}

QPushButton* CommonDialog::addButton(const QString& text, const QString& objectName)
{
    // Nothing is connected here: the caller wires the returned button.
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    m_buttons->addWidget(button);
    return button;
}

void CommonDialog::addButtonSpacing(int space)
{
    m_buttons->addSpacing(space);
}

void CommonDialog::setPadding(const QMargins& padding)
{
    m_layout->setContentsMargins(padding);
}

void CommonDialog::setContentWidth(int width)
{
    m_contentWidth = width;
    updateGeometry();
}

// A content width of 300 with 24 of padding on each side asks for at least 348; a wider base hint
// wins. No minimum is set here.
QSize CommonDialog::sizeHint() const
{
    QSize hint = DialogSurface::sizeHint();
    const QMargins pad = m_layout->contentsMargins();
    hint.setWidth(std::max(hint.width(), m_contentWidth + pad.left() + pad.right()));
    return hint;
}

void CommonDialog::applyTheme()
{
    const Theme& t = theme();
    const int pad = t.tokens().spacing.xl;
    m_layout->setContentsMargins(pad, pad, pad, pad);
    m_layout->setSpacing(t.tokens().spacing.l);
    m_buttons->setSpacing(t.tokens().spacing.s);
    m_title->setFont(t.font(t.textTheme().headlineSmall));
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, t.colorScheme().onSurface);
    m_title->setPalette(palette);
}

}  // namespace veskar
