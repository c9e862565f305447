#include "pages/settings/HotKeyRecorder.h"

#include "l10n/AppLocalizations.h"
#include "platform/NativeKeys.h"
#include "shell/KeyboardKeyBox.h"
#include "shell/KeyboardKeys.h"
#include "widgets/FocusRing.h"
#include "widgets/Themed.h"
#include "widgets/TooltipText.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace veskar {
namespace {

// The width of the recorder's content and the space between its key boxes.
constexpr int kContentWidth = 300;
constexpr int kKeyGap = 8;

// Where the keys are recorded: the prompt and the keys held. The dialog opens with the focus
// here, where the ring shows it, rather than on a button that a lone Enter would press.
class RecordingArea : public Themed<QWidget> {
public:
    RecordingArea()
    {
        setObjectName(QStringLiteral("hotKeyRecording"));
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void applyTheme() override
    {
        const int pad = theme().tokens().spacing.s;
        setContentsMargins(pad, pad, pad, pad);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Theme& t = theme();
        FocusRing::paint(painter, *this, QRectF(rect()), t.tokens().radius.small, FocusRing::colour(t));
    }
};

TextStyleOf titleStyle()
{
    return [](const Theme& t) {
        return t.textTheme().titleMedium;
    };
}

// Physical keys (0x70000 plus the HID usage) that keep their meaning in the dialog.
constexpr int kEnterKey = 0x70028;
constexpr int kEscapeKey = 0x70029;
constexpr int kTabKey = 0x7002B;
constexpr int kKeypadEnterKey = 0x70058;

// Tab moves the focus on and Shift+Tab back, whatever else is held; Esc closes the dialog and
// Enter presses its focused button, unless a modifier makes them part of a combination.
bool dialogKey(const QKeyEvent& event, std::optional<int> physical, bool withModifier)
{
    const int key = event.key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || physical == kTabKey) {
        return true;
    }
    const bool escapeOrEnter = key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter ||
        physical == kEscapeKey || physical == kEnterKey || physical == kKeypadEnterKey;
    return escapeOrEnter && !withModifier;
}

// The modifiers a key event says are held, for keys that went down before the recorder opened.
std::set<KeyboardModifier> modifiersOf(Qt::KeyboardModifiers modifiers)
{
    std::set<KeyboardModifier> held;
    const std::pair<Qt::KeyboardModifier, KeyboardModifier> pairs[] = {{Qt::AltModifier, KeyboardModifier::alt},
        {Qt::ControlModifier, KeyboardModifier::control}, {Qt::MetaModifier, KeyboardModifier::meta},
        {Qt::ShiftModifier, KeyboardModifier::shift}};
    for (const auto& [qt, ours] : pairs) {
        if (modifiers.testFlag(qt)) {
            held.insert(ours);
        }
    }
    return held;
}

}  // namespace

HotKeyRecorder::HotKeyRecorder(HotKeyAction record, QWidget* parent)
    : DialogOf({}, nullptr, parent), m_edited(std::move(record))
{
    setObjectName(QStringLiteral("hotKeyRecorder"));
    auto* content = new RecordingArea;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    m_prompt = new TooltipText({}, titleStyle());
    m_prompt->setObjectName(QStringLiteral("hotKeyPrompt"));
    column->addWidget(m_prompt);
    m_keys = new QWidget;
    m_keys->setObjectName(QStringLiteral("hotKeyKeys"));
    m_keysRow = new QHBoxLayout(m_keys);
    m_keysRow->setContentsMargins(0, 0, 0, 0);
    m_keysRow->setSpacing(kKeyGap);
    column->addWidget(m_keys);
    setContent(content);
    setContentWidth(kContentWidth);

    m_remove = addButton({}, QStringLiteral("hotKeyRemove"));
    addButtonSpacing(kKeyGap);
    m_confirm = addButton({}, QStringLiteral("hotKeyConfirm"));
    // Enter presses the focused button, as Space does.
    for (QPushButton* button : {m_remove, m_confirm}) {
        button->setAutoDefault(true);
    }
    connect(m_remove, &QPushButton::clicked, this, [this] { answer(Answer::Kind::remove); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { answer(Answer::Kind::confirm); });
    retranslate();
    refresh();
}

HotKeyRecorder::~HotKeyRecorder()
{
    if (m_listening) {
        qApp->removeEventFilter(this);
    }
}

QCoro::Task<std::optional<HotKeyRecorder::Answer>> HotKeyRecorder::ask(QWidget* context, HotKeyAction record)
{
    return openDialog(context, new HotKeyRecorder(std::move(record)));
}

void HotKeyRecorder::showEvent(QShowEvent* event)
{
    CommonDialog::showEvent(event);
    if (!m_listening) {
        qApp->installEventFilter(this);
        m_listening = true;
    }
}

void HotKeyRecorder::hideEvent(QHideEvent* event)
{
    if (m_listening) {
        qApp->removeEventFilter(this);
        m_listening = false;
    }
    CommonDialog::hideEvent(event);
}

bool HotKeyRecorder::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        return keyEvent(*static_cast<QKeyEvent*>(event));
    }
    return CommonDialog::eventFilter(watched, event);
}

bool HotKeyRecorder::keyEvent(const QKeyEvent& event)
{
    const bool up = event.type() == QEvent::KeyRelease;
    const std::optional<int> key = physicalKeyOfNativeScanCode(event.nativeScanCode());
    const Qt::KeyboardModifiers combining =
        Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier;
    if (!up && dialogKey(event, key, (event.modifiers() & combining) != Qt::NoModifier)) {
        return false;
    }
    if (!key) {
        // A key outside the tables (or made up without a scan code) is not recorded, but while
        // the recorder is open it reaches nothing else either.
        return !up;
    }
    HotKeyRules::KeyEvent keyEvent;
    keyEvent.kind = up         ? HotKeyRules::KeyEvent::Kind::up
        : event.isAutoRepeat() ? HotKeyRules::KeyEvent::Kind::repeat
                               : HotKeyRules::KeyEvent::Kind::down;
    keyEvent.key = *key;
    m_held.apply(keyEvent);
    if (!up) {
        m_held.seed(modifiersOf(event.modifiers()));
    }
    const std::optional<HotKeyAction> next = HotKeyRules::recorded(m_edited, keyEvent, m_held.keys());
    // A system-wide hotkey is a combination: a key without a modifier held is not recorded and
    // does what it does anywhere (Space presses the focused button).
    if (!next || next->modifiers.empty()) {
        return false;
    }
    if (*next != m_edited) {
        m_edited = *next;
        refresh();
    }
    return true;
}

void HotKeyRecorder::answer(Answer::Kind kind)
{
    finish(Answer{kind, m_edited});
}

void HotKeyRecorder::retranslate()
{
    const AppLocalizations& texts = appLocalizations();
    setTitle(KeyboardKeys::actionMessage(m_edited.action));
    m_prompt->setFullText(texts.pressKeyboard());
    m_remove->setText(texts.remove());
    m_confirm->setText(texts.confirm());
}

void HotKeyRecorder::refresh()
{
    const bool recorded = m_edited.key.has_value();
    m_prompt->setVisible(!recorded);
    m_keys->setVisible(recorded);
    while (QLayoutItem* item = m_keysRow->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->deleteLater();
        }
        delete item;
    }
    if (!recorded) {
        return;
    }
    for (const KeyboardModifier modifier : m_edited.modifiers) {
        m_keysRow->addWidget(new KeyboardKeyBox(HotKeyRules::modifierKeys(modifier).first()));
    }
    if (!m_edited.modifiers.empty()) {
        auto* plus = new TooltipText(QStringLiteral("+"), titleStyle());
        plus->setObjectName(QStringLiteral("hotKeyPlus"));
        m_keysRow->addWidget(plus);
    }
    m_keysRow->addWidget(new KeyboardKeyBox(*m_edited.key));
    m_keysRow->addStretch(1);
}

}  // namespace veskar
