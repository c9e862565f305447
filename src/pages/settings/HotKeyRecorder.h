#pragma once

#include "model/HotKeyAction.h"
#include "pages/settings/HotKeyRules.h"
#include "widgets/DialogOf.h"

#include <QCoro/QCoroTask>

#include <optional>

class QHBoxLayout;
class QKeyEvent;
class QPushButton;

namespace veskar {

class TooltipText;

/// What the recorder was closed with: the record to keep, or the record to remove.
struct HotKeyAnswer {
    enum class Kind { confirm, remove };
    Kind kind = Kind::confirm;
    HotKeyAction record;
};

/// Records a key combination straight from the keyboard. While it is open it sees every key
/// event of the application, whichever control has the focus; each key going down with a
/// modifier held replaces the edited record. A key without a modifier is not recorded: Tab
/// moves the focus between the buttons, Esc closes the recorder, Space and Enter reach the
/// focused button. Nothing is stored here: confirm and remove close the dialog and hand the
/// record to the caller; a dismissed dialog answers nothing.
class HotKeyRecorder : public DialogOf<HotKeyAnswer> {
    Q_OBJECT
public:
    using Answer = HotKeyAnswer;

    explicit HotKeyRecorder(HotKeyAction record, QWidget* parent = nullptr);
    ~HotKeyRecorder() override;

    /// Shows the recorder for `record` over the window around `context`; nothing when it was
    /// dismissed.
    static QCoro::Task<std::optional<Answer>> ask(QWidget* context, HotKeyAction record);

    const HotKeyAction& edited() const { return m_edited; }
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* removeButton() const { return m_remove; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void retranslate() override;

private:
    bool keyEvent(const QKeyEvent& event);
    void answer(Answer::Kind kind);
    void refresh();

    HotKeyAction m_edited;
    HotKeyRules::HeldKeys m_held;
    bool m_listening = false;
    QWidget* m_keys;
    QHBoxLayout* m_keysRow;
    TooltipText* m_prompt;
    QPushButton* m_remove;
    QPushButton* m_confirm;
};

}  // namespace veskar
