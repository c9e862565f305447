/*
 * Lists the hotkey actions with their stored combinations and runs the recording of a new one. A
 * tap starts the record coroutine, which suspends the registered hotkeys, waits for the recorder's
 * answer and then stores a removal, stores the new combination or shows why it was refused. The
 * stored list's change signal leads to refresh, which rewrites the subtitles. Rows, subtitles and
 * HotKeyRules::actions() share one index, so their order must stay the same.
 */
#include "pages/settings/HotKeyPage.h"

#include "control/StateProviders.h"
#include "control/StateSelectors.h"
#include "l10n/AppLocalizations.h"
#include "pages/settings/HotKeyRecorder.h"
#include "pages/settings/HotKeyRules.h"
#include "pages/settings/SettingsActions.h"
#include "pages/settings/SettingsContext.h"
#include "shell/KeyboardKeys.h"
#include "widgets/ListItem.h"
#include "widgets/ListSection.h"
#include "widgets/PageLayout.h"
#include "widgets/ScreenServices.h"
#include "widgets/TooltipText.h"

#include <QPointer>
#include <QScrollArea>

namespace veskar {

HotKeyPage::HotKeyPage(const SettingsContext& context, QWidget* parent) : Themed<QWidget>(parent), m_context(context)
{
    setObjectName(QStringLiteral("hotKeyPage"));
    QList<QWidget*> items;
    for (const HotAction action : HotKeyRules::actions()) {
        auto* row = new ListItem;
        row->setObjectName(enumName(action) + QStringLiteral("HotKeyRow"));
        row->setTappable(true);
        auto* subtitle = new TooltipText({}, [](const Theme& t) {
            TextStyle style = t.textTheme().bodyMedium;
            style.color = t.colorScheme().primary;
            return style;
        });
        row->setSubtitleWidget(subtitle);
        // The rows keep their own height; the list's end takes the rest of the page.
        row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        connect(row, &ListItem::tapped, this, [this, action] { record(action); });
        m_rows.append(row);
        m_subtitles.append(subtitle);
        items.append(row);
    }
    QScrollArea* list = generateListView(generateSection(items));
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PageLayout::filling(this, list);
    connect(&m_context.providers.hotKeyActions, &Watchable::changed, this, &HotKeyPage::refresh);
    // Fills the subtitles too, since retranslate ends in refresh.
    retranslate();
}

HotKeyPage::~HotKeyPage() = default;

QString HotKeyPage::subtitleText(int row) const
{
    // QList::value gives null for an index out of range, so a row that does not exist yields an
    // empty text instead of a read past the end.
    return m_subtitles.value(row) ? m_subtitles[row]->fullText() : QString();
}

void HotKeyPage::retranslate()
{
    const QList<HotAction> actions = HotKeyRules::actions();
    for (qsizetype i = 0; i < actions.size(); ++i) {
        m_rows[i]->setTitle(KeyboardKeys::actionMessage(actions[i]));
    }
    refresh();
}

void HotKeyPage::refresh()
{
    const AppLocalizations& texts = appLocalizations();
    const QList<HotAction> actions = HotKeyRules::actions();
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const HotKeyAction record = m_context.selectors.getHotKeyAction(actions[i]);
        QString text = HotKeyRules::subtitle(record, texts.noHotKey());
        // A record without a key already reads as having no hotkey, so it gets no suffix, whatever
        // modifiers it holds.
        if (record.key && !HotKeyRules::systemCanRegister(record)) {
            text += QStringLiteral(" · ") + texts.noAvailable();
        }
        m_subtitles[i]->setFullText(text);
    }
}

QCoro::Task<> HotKeyPage::record(HotAction action)
{
    QPointer<HotKeyPage> self(this);
    const SettingsContext& context = m_context;
    const HotKeyAction current = context.selectors.getHotKeyAction(action);
    // The registered combinations go back to the system only once the recorder has closed.
    struct Suspension {
        explicit Suspension(SettingsActions& a) : actions(a) { actions.suspendHotKeys(true); }
        ~Suspension() { actions.suspendHotKeys(false); }
        Suspension(const Suspension&) = delete;
        Suspension& operator=(const Suspension&) = delete;
        SettingsActions& actions;
    };
    std::optional<HotKeyRecorder::Answer> answer;
    {
        // The guard lives only in this block: the hotkeys are suspended before the recorder opens
        // and resumed before the answer is judged and stored below. Its destructor also resumes
        // them when an exception leaves the block.
        const Suspension suspension(context.actions);
        auto asking = HotKeyRecorder::ask(this, current);
        answer = co_await std::move(asking);
    }
    // The page can be gone by now, and a dismissed recorder gives no answer. Either way the stored
    // list is left alone.
    if (!self || !answer) {
        co_return;
    }
    const AppLocalizations& texts = appLocalizations();
    if (answer->kind == HotKeyRecorder::Answer::Kind::remove) {
        // The combination in the answer is ignored here; the action alone decides what is stored.
        context.actions.updateHotKey(HotKeyRules::removed(action));
        co_return;
    }
    // The stored list is read after the wait, so a change made while the recorder was open counts
    // in the comparison.
    switch (HotKeyRules::confirm(answer->record, context.providers.hotKeyActions.value())) {
    case HotKeyRules::Confirm::incomplete:
        context.services.showMessage(this, texts.tip(), texts.inputCorrectHotkey());
        break;
    case HotKeyRules::Confirm::conflict:
        context.services.showMessage(this, texts.tip(), texts.hotkeyConflict());
        break;
    case HotKeyRules::Confirm::store:
        context.actions.updateHotKey(answer->record);
        break;
    }
}

}  // namespace veskar
