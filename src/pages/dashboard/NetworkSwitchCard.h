#pragma once

#include "pages/dashboard/SwitchCard.h"

#include <QStringList>

#include <functional>

namespace veskar {

struct DashboardContext;

/// A switch card for one network setting: pressing the card elsewhere opens a sheet with the
/// setting's rows, under the card's title.
class NetworkSwitchCard : public SwitchCard {
    Q_OBJECT
public:
    /// The card's title (read again after a change of language), its icon and the names of the
    /// rows its sheet shows.
    struct Look {
        std::function<QString()> title;
        QString icon;
        QStringList rows;
    };

    NetworkSwitchCard(const DashboardContext& context, Look look, QWidget* parent = nullptr);

protected:
    void retranslate() override;

private:
    const DashboardContext& m_context;
    const Look m_look;
};

}  // namespace veskar
