/*
 * Shows two tappable rows in a dialog and turns the tapped one into the dialog's result. ask()
 * opens it and hands back the task of openDialog(); a tap ends it through finish() with that row's
 * option. The key handler moves the focus between the rows and leaves other keys to the base
 * class.
 */
#include "pages/backup/RecoveryOptionsDialog.h"

#include "l10n/AppLocalizations.h"
#include "widgets/ListItem.h"
#include "widgets/MessageDialog.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace veskar {
namespace {

constexpr int kOptionsWidth = 250;

}  // namespace

RecoveryOptionsDialog::RecoveryOptionsDialog(QWidget* parent) : DialogOf({}, nullptr, parent)
{
    setObjectName(QStringLiteral("recoveryOptionsDialog"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_profiles = new ListItem;
    m_profiles->setObjectName(QStringLiteral("recoveryProfilesRow"));
    m_all = new ListItem;
    m_all->setObjectName(QStringLiteral("recoveryAllRow"));
    for (ListItem* row : {m_profiles, m_all}) {
        row->setTappable(true);
        column->addWidget(row);
    }
    connect(m_profiles, &ListItem::tapped, this, [this] { finish(RecoveryOption::onlyProfiles); });
    connect(m_all, &ListItem::tapped, this, [this] { finish(RecoveryOption::all); });
    setContent(content);
    setContentWidth(kOptionsWidth);
    // Called once both rows exist, since it sets their titles; the base was given an empty title.
    retranslate();
}

QCoro::Task<std::optional<RecoveryOption>> RecoveryOptionsDialog::ask(QWidget* context)
{
    return openDialog(context, new RecoveryOptionsDialog, MessageDialog::formOptions());
}

void RecoveryOptionsDialog::keyPressEvent(QKeyEvent* event)
{
    // Left and Right follow the reading direction: in a right-to-left language Left leads on.
    const bool onwardsRight = !isRightToLeft();
    // Stays empty for a key other than the four arrows, which sends the event on to the base
    // class.
    std::optional<bool> onwards;
    switch (event->key()) {
    case Qt::Key_Down:
        onwards = true;
        break;
    case Qt::Key_Up:
        onwards = false;
        break;
    case Qt::Key_Right:
        onwards = onwardsRight;
        break;
    case Qt::Key_Left:
        onwards = !onwardsRight;
        break;
    default:
        break;
    }
    QWidget* focused = focusWidget();
    // Arrows from the number pad carry KeypadModifier, so it is masked out before the test.
    // Shift+Down still has Shift left after the mask and goes to the base class.
    if (onwards && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        (focused == m_profiles || focused == m_all)) {
        // At either end the focus stays where it is.
        (*onwards ? m_all : m_profiles)->setFocus(Qt::TabFocusReason);
        event->accept();
        return;
    }
    DialogOf::keyPressEvent(event);
}

void RecoveryOptionsDialog::retranslate()
{
    const AppLocalizations& texts = appLocalizations();
    setTitle(texts.recovery());
    m_profiles->setTitle(texts.recoveryProfiles());
    m_all->setTitle(texts.recoveryAll());
}

}  // namespace veskar
