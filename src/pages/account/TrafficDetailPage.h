#pragma once

#include "panel/TrafficLog.h"
#include "widgets/Themed.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class QVBoxLayout;

namespace veskar {

struct AccountContext;
class LoadedPage;

/// The account's traffic records as the panel keeps them: per record its day, the upload, the
/// download, their total and the rate it was counted at.
class TrafficDetailPage : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit TrafficDetailPage(const AccountContext& context, QWidget* parent = nullptr);
    /// The page in its own title bar, ready to be pushed (also the route "/traffic_detail").
    static QWidget* framed(const AccountContext& context);

    QCoro::Task<void> fetchTrafficLogs();

protected:
    void retranslate() override;

private:
    void showRecords();
    QWidget* makeRecord(const TrafficLog& log);

    const AccountContext& m_context;
    QList<TrafficLog> m_records;
    LoadedPage* m_view;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listSlot;
};

}  // namespace veskar
