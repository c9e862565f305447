#pragma once

#include "model/HotKeyAction.h"
#include "widgets/Themed.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

namespace veskar {

class ListItem;
class TooltipText;
struct SettingsContext;

/// The five hotkey actions, each with its stored combination; a tap records a new one. The
/// rows follow the stored list, also when it changes elsewhere.
class HotKeyPage : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit HotKeyPage(const SettingsContext& context, QWidget* parent = nullptr);
    ~HotKeyPage() override;

    /// The rows in the order of the actions.
    const QList<ListItem*>& rows() const { return m_rows; }
    /// What a row's subtitle says.
    QString subtitleText(int row) const;

protected:
    void retranslate() override;

private:
    void refresh();
    QCoro::Task<> record(HotAction action);

    const SettingsContext& m_context;
    QList<ListItem*> m_rows;
    QList<TooltipText*> m_subtitles;
};

}  // namespace veskar
