/*
 * Builds the theme menu out of widget rows and turns what is chosen there into a new value of the
 * shared theme setting. Each row is the default widget of an action, and a press on the row
 * triggers that action, so mouse and keyboard end in the same choose call; the pure black switch
 * goes through setPureBlack instead. No copy of the setting is kept: the menu reads it when
 * filled, and its change signal refreshes the tooltip and dot. The colour entry waits for a dialog
 * before it writes.
 */
#include "pages/auth/ThemeMenuButton.h"

#include "l10n/AppLocalizations.h"
#include "pages/auth/ThemeColorDialog.h"
#include "widgets/Icons.h"
#include "widgets/PlainLabel.h"
#include "widgets/Switch.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWidgetAction>

#include <memory>

namespace veskar {
namespace {

constexpr int kThemeMenuButtonIconSize = 20;

// A menu entry with a widget at its end; a press anywhere on the row acts.
class ThemeMenuRow : public QWidget {
public:
    ThemeMenuRow(const QPixmap& icon, const QString& text, QWidget* trailing, std::function<void()> onPress)
        : m_onPress(std::move(onPress))
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 6, 12, 6);
        row->setSpacing(12);
        auto* iconLabel = new PlainLabel;
        iconLabel->setPixmap(icon);
        row->addWidget(iconLabel);
        m_text = new PlainLabel(text);
        row->addWidget(m_text, 1);
        row->addWidget(trailing);
    }
    QLabel* text() const { return m_text; }

protected:
    // The row gets the release even when the pointer has left it, so the position is tested:
    // dragging off the row before letting go cancels the press.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (rect().contains(event->position().toPoint()))
            m_onPress();
    }

private:
    QLabel* m_text;
    std::function<void()> m_onPress;
};

// The theme's current colour as a small filled circle.
class ColorDot : public QWidget {
public:
    explicit ColorDot(const QColor& color) : m_color(color) { setFixedSize(24, 24); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        // One pixel is kept free on each side for the smoothed edge, so the box of 24 holds a
        // circle of 22.
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

private:
    QColor m_color;
};

// The action belongs to the menu and takes over the row, so both go when the menu goes. The name
// serves both: "sun" names the action, "sunRow" its widget.
QWidgetAction* rowAction(QMenu& menu, const QString& name, ThemeMenuRow* row)
{
    auto* action = new QWidgetAction(&menu);
    action->setObjectName(name);
    row->setObjectName(name + QStringLiteral("Row"));
    action->setDefaultWidget(row);
    menu.addAction(action);
    return action;
}

}  // namespace

ThemeMenuButton::ThemeMenuButton(Notifier<ThemeProps>& themeSetting, QWidget* parent)
    : CornerMenuButton(QStringLiteral("palette"), parent), m_themeSetting(themeSetting)
{
    setObjectName(QStringLiteral("themeButton"));
    connect(&m_themeSetting, &Watchable::changed, this, &ThemeMenuButton::refresh);
    // The signal reports later changes only, so the first state is put in place by hand.
    refresh();
}

void ThemeMenuButton::choose(ThemeMenu::Choice choice)
{
    // The colour is not known yet, so nothing is written here; openColorDialog writes the setting
    // itself once the dialog has been answered.
    if (choice == ThemeMenu::Choice::color) {
        openColorDialog();
        return;
    }
    m_themeSetting.set(ThemeMenu::choose(m_themeSetting.value(), choice));
}

void ThemeMenuButton::setPureBlack(bool pureBlack)
{
    m_themeSetting.set(ThemeMenu::withPureBlack(m_themeSetting.value(), pureBlack));
}

void ThemeMenuButton::refresh()
{
    setToolTip(appLocalizations().themeMode());
    setDot(ThemeMenu::modeDot(m_themeSetting.value().themeMode));
}

void ThemeMenuButton::fillMenu(QMenu& menu)
{
    const AppLocalizations& texts = appLocalizations();
    const Theme& t = theme();
    const ThemeProps current = m_themeSetting.value();
    menu.setStyleSheet(QStringLiteral("QMenu::item { min-height: 32px; padding: 8px 24px 8px 12px; }"));
    struct ModeEntry {
        ThemeMenu::Choice choice;
        ThemeMode mode;
        const char* icon;
        QString text;
    };
    const ModeEntry modes[] = {{ThemeMenu::Choice::system, ThemeMode::system, "brightness-auto", texts.auto_()},
        {ThemeMenu::Choice::light, ThemeMode::light, "sun", texts.light()},
        {ThemeMenu::Choice::dark, ThemeMode::dark, "moon", texts.dark()}};
    // The row callbacks hold the menu weakly, so closing does nothing once the menu has been
    // destroyed.
    QPointer<QMenu> owner(&menu);
    auto closeMenu = [owner] {
        if (owner)
            owner->close();
    };
    for (const ModeEntry& mode : modes) {
        const bool chosen = current.themeMode == mode.mode;
        const QColor color = chosen ? t.colorScheme().primary : t.colorScheme().onSurfaceVariant;
        // The chosen mode carries a tick at the end, which a stock entry with an icon cannot show.
        auto* tick = new PlainLabel;
        tick->setObjectName(QLatin1String(mode.icon) + QStringLiteral("Tick"));
        // Unchosen modes get the same fixed box without a pixmap, which keeps the space at the end
        // equal in the three rows.
        tick->setFixedSize(kThemeMenuButtonIconSize, kThemeMenuButtonIconSize);
        if (chosen)
            tick->setPixmap(Icons::pixmap(QStringLiteral("check"), color, kThemeMenuButtonIconSize));
        // The row needs its press callback before the action exists, and the action needs the row.
        // The callback therefore shares a slot that is filled right after rowAction returns, and a
        // press that finds it empty triggers nothing.
        auto entry = std::make_shared<QPointer<QAction>>();
        auto* row = new ThemeMenuRow(Icons::pixmap(QLatin1String(mode.icon), color, kThemeMenuButtonIconSize),
            mode.text, tick, [entry, closeMenu] {
                if (QAction* chosenEntry = *entry)
                    chosenEntry->trigger();
                closeMenu();
            });
        QWidgetAction* action = rowAction(menu, QLatin1String(mode.icon), row);
        *entry = action;
        action->setText(mode.text);
        action->setCheckable(true);
        action->setChecked(chosen);
        if (chosen) {
            QFont bold = row->text()->font();
            bold.setBold(true);
            row->text()->setFont(bold);
            QPalette palette = row->text()->palette();
            palette.setColor(QPalette::WindowText, color);
            row->text()->setPalette(palette);
        }
        // Copied out of the entry, because the array is local to this call and the action is
        // triggered after it has returned.
        const ThemeMenu::Choice choice = mode.choice;
        connect(action, &QAction::triggered, this, [this, choice] { choose(choice); });
    }
    menu.addSeparator();
    auto* pureBlackSwitch = new Switch(current.pureBlack);
    pureBlackSwitch->setObjectName(QStringLiteral("pureBlackSwitch"));
    // The switch passes on the state it was moved to. A press on the rest of the row has no such
    // state and goes through choose, which works from the setting's current value.
    connect(pureBlackSwitch, &Switch::clicked, this, [this, closeMenu](bool on) {
        setPureBlack(on);
        closeMenu();
    });
    const QColor contrastColor = current.pureBlack ? t.colorScheme().primary : t.colorScheme().onSurfaceVariant;
    // The last two entries act on a press of their row as on Enter over them in the menu.
    auto pureBlackEntry = std::make_shared<QPointer<QAction>>();
    QWidgetAction* pureBlack = rowAction(menu, QStringLiteral("pureBlack"),
        new ThemeMenuRow(Icons::pixmap(QStringLiteral("contrast"), contrastColor, kThemeMenuButtonIconSize),
            texts.pureBlackMode(), pureBlackSwitch, [pureBlackEntry, closeMenu] {
                closeMenu();
                if (QAction* entry = *pureBlackEntry) {
                    entry->trigger();
                }
            }));
    *pureBlackEntry = pureBlack;
    pureBlack->setText(texts.pureBlackMode());
    connect(pureBlack, &QAction::triggered, this, [this] { choose(ThemeMenu::Choice::pureBlack); });
    menu.addSeparator();
    auto colorEntry = std::make_shared<QPointer<QAction>>();
    QWidgetAction* color = rowAction(menu, QStringLiteral("themeColor"),
        new ThemeMenuRow(
            Icons::pixmap(QStringLiteral("palette"), t.colorScheme().onSurfaceVariant, kThemeMenuButtonIconSize),
            texts.themeColor(), new ColorDot(t.colorScheme().primary), [colorEntry, closeMenu] {
                // The menu is a popup, so it closes before the trigger opens the colour dialog.
                // The entry is looked up only after that, through the weak pointer.
                closeMenu();
                if (QAction* entry = *colorEntry) {
                    entry->trigger();
                }
            }));
    *colorEntry = color;
    color->setText(texts.themeColor());
    connect(color, &QAction::triggered, this, [this] { choose(ThemeMenu::Choice::color); });
}

QCoro::Task<> ThemeMenuButton::openColorDialog()
{
    QPointer<ThemeMenuButton> self(this);
    Notifier<ThemeProps>& setting = m_themeSetting;
    // The dialog is wide only above 768 pixels: a window of 769 gets ten colours per row, one of
    // 768 gets five.
    auto asking = openDialog(this, [this, &setting](QSize window) {
        auto* dialog = new ThemeColorDialog(setting.value().primaryColor, window.width() > 768);
        emit colorDialogOpened(dialog);
        return dialog;
    });
    // The colour chosen, none for the default; nothing when the dialog was left without one.
    const std::optional<std::optional<quint32>> chosen = co_await std::move(asking);
    if (!self || !chosen) {
        co_return;
    }
    // The setting is read anew after the wait, so a mode changed while the dialog was open is
    // built upon and not overwritten with the earlier value.
    setting.set(ThemeMenu::withColor(setting.value(), *chosen));
}

}  // namespace veskar
