#pragma once

#include "widgets/Themed.h"

#include <QList>
#include <QWidget>

namespace veskar {

class OpenRow;
struct CoreSettingsContext;

/// The way into the settings laid over the running profile: network, general and DNS, each
/// opening its group in a side sheet (a full page in mobile view).
class CoreSettingsPage : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit CoreSettingsPage(CoreSettingsContext& context, QWidget* parent = nullptr);

    const QList<OpenRow*>& entries() const { return m_entries; }

protected:
    void retranslate() override;

private:
    CoreSettingsContext& m_context;
    QList<OpenRow*> m_entries;
};

}  // namespace veskar
