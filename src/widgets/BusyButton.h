#pragma once

#include <QPushButton>

namespace veskar {

class ProgressSpinner;

/// A button whose action takes a while: while busy it is disabled and shows a small progress
/// circle in place of its text, as wide as it was with the text.
class BusyButton : public QPushButton {
    Q_OBJECT
public:
    explicit BusyButton(const QString& text = {}, QWidget* parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    /// The text shown while not busy.
    void setLabel(const QString& text);
    QString label() const { return m_text; }
    /// The progress circle's name, by which tests find it; it is hidden while not busy.
    void setSpinnerName(const QString& name);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeSpinner();

    QString m_text;
    bool m_busy = false;
    /// The minimum width set before the first busy spell, given back after each.
    int m_minimumWidth = 0;
    ProgressSpinner* m_spinner;
};

}  // namespace veskar
