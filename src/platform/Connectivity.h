#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

namespace veskar {

/// The computer's network connectivity as a list of connection kinds ("ethernet", "wifi",
/// "cellular", "bluetooth", "other", "none", or "unknown" where the system cannot tell). A
/// change is announced only when the list differs from the last one announced.
class Connectivity : public QObject {
    Q_OBJECT
public:
    explicit Connectivity(QStringList initial, QObject* parent = nullptr);
    QStringList kinds() const { return m_kinds; }

signals:
    void changed(const QStringList& kinds);

protected:
    /// Takes the kinds the system reports now; announces them when they differ from the last.
    void publish(const QStringList& kinds);
    /// Takes the kinds a source that answers late reports first: where the program starts
    /// from, as a source that answers at once starts from its answer, so no change is announced.
    void settle(const QStringList& kinds) { m_kinds = kinds; }

private:
    QStringList m_kinds;
};

/// The system's connectivity notifications where the platform has a source for them; otherwise a
/// source that reports "unknown" and never changes.
std::unique_ptr<Connectivity> makeConnectivity(QObject* parent = nullptr);

}  // namespace veskar
