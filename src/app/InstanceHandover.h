#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

namespace veskar {

/// Lets a second start of the application hand over to the running one: the instance holding
/// the single-instance lock listens on a local socket named after its lock file, and a later
/// start that finds the lock taken asks it to show its window, then ends without starting a
/// core of its own.
class InstanceHandover : public QObject {
    Q_OBJECT
public:
    explicit InstanceHandover(const QString& lockFilePath, QObject* parent = nullptr);
    ~InstanceHandover() override;

    /// The running instance: calls `show` for every later start. False when the socket cannot
    /// be opened (the running instance then simply is not brought forward).
    bool listen(std::function<void()> show);
    /// A later start: asks the running instance to show itself; false when it did not answer.
    bool handOver() const;

    QString serverName() const { return m_name; }

private:
    QString m_name;
    QLocalServer* m_server = nullptr;
};

}  // namespace veskar
