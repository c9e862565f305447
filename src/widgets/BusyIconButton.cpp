/*
 * The button and the spinner are the two pages of one stack, and the page in front is itself the
 * busy state: setBusy turns the page and isBusy reads it back, so the two cannot disagree.
 */
#include "widgets/BusyIconButton.h"

#include "widgets/IconButton.h"
#include "widgets/PageLayout.h"
#include "widgets/ProgressSpinner.h"
#include "widgets/Theme.h"

#include <QStackedLayout>

namespace veskar {

BusyIconButton::BusyIconButton(const QString& icon, const QString& name, QWidget* parent)
    : Themed<QWidget>(parent), m_stack(new QStackedLayout(this)), m_button(new IconButton(icon)),
      m_spinner(new ProgressSpinner)
{
    m_button->setObjectName(name);
    m_spinner->setObjectName(name + QStringLiteral("Spinner"));
    m_stack->addWidget(m_button);
    // Added second, the spinner gets index 1, the number setBusy and isBusy count on; changing the
    // order of these calls would swap the two states.
    m_stack->addWidget(PageLayout::centred({m_spinner}));
    applyTheme();
}

void BusyIconButton::setBusy(bool busy)
{
    m_stack->setCurrentIndex(busy ? 1 : 0);
}

bool BusyIconButton::isBusy() const
{
    return m_stack->currentIndex() == 1;
}

void BusyIconButton::applyTheme()
{
    const Theme& t = theme();
    const int box = t.tokens().sizes.titleBar;
    m_button->setBoxSize(box);
    setFixedSize(box, box);
    const int spinner = t.tokens().sizes.icon;
    m_spinner->setFixedSize(spinner, spinner);
}

}  // namespace veskar
