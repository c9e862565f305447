#pragma once

#include "model/Enums.h"
#include "widgets/DialogOf.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace veskar {

class ListItem;

/// Asks what a restore brings back: the profiles only, or everything. No buttons; dismissing it
/// gives no option. The arrows move the focus between the two choices: Down and Up, and Right
/// and Left in the reading direction.
class RecoveryOptionsDialog : public DialogOf<RecoveryOption> {
    Q_OBJECT
public:
    explicit RecoveryOptionsDialog(QWidget* parent = nullptr);

    /// Opens the dialog over the window around `context`; the option, or none when dismissed.
    static QCoro::Task<std::optional<RecoveryOption>> ask(QWidget* context);

    ListItem* profilesRow() const { return m_profiles; }
    ListItem* allRow() const { return m_all; }

protected:
    void retranslate() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ListItem* m_profiles;
    ListItem* m_all;
};

}  // namespace veskar
