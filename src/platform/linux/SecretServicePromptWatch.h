#pragma once

#include <QDBusVariant>
#include <QObject>

namespace veskar {

/// Receives the Completed signal of one Secret Service prompt: whether the user dismissed it
/// and what it gives back.
class SecretServicePromptWatch : public QObject {
    Q_OBJECT
public:
    bool isCompleted() const { return m_completed; }
    bool isDismissed() const { return m_dismissed; }
    QVariant result() const { return m_result; }

public Q_SLOTS:
    /// The prompt's Completed(b dismissed, v result).
    void complete(bool dismissed, const QDBusVariant& result);

Q_SIGNALS:
    void completed();

private:
    bool m_completed = false;
    bool m_dismissed = false;
    QVariant m_result;
};

}  // namespace veskar
