#pragma once

#include "pages/dashboard/DashboardCard.h"

#include <functional>

namespace veskar {

class Switch;
class TooltipText;
class Watchable;

/// A dashboard card 84 high with a header, a short text at the lower left and a switch at the
/// lower right. The switch tells what it was moved to; pressing the card elsewhere tells
/// pressed() and leaves the switch alone.
class SwitchCard : public DashboardCard {
    Q_OBJECT
public:
    SwitchCard(const Info& info, const QString& text, bool chevron = false, QWidget* parent = nullptr);

    /// Shows the value without telling switched().
    void showValue(bool on);
    bool shownValue() const;
    /// Ties the switch to one setting: shows `read()` now and after every change of `source`, and
    /// hands the value the user moves the switch to to `write`.
    void bindValue(const Watchable& source, std::function<bool()> read, std::function<void(bool)> write);
    Switch* switchControl() const { return m_switch; }
    TooltipText* text() const { return m_text; }

signals:
    void switched(bool on);
    void pressed();

private:
    Switch* m_switch;
    TooltipText* m_text;
};

}  // namespace veskar
