#pragma once

#include "platform/AutoLaunch.h"

namespace veskar {

/// An in-memory start-up entry. `m_entryPath` is the executable the entry starts (empty: no
/// entry); `m_switchedOff` is the user's switch in the system's list; `m_failing` makes every
/// write fail. Counts the writes.
class FakeAutoLaunch final : public AutoLaunch {
public:
    explicit FakeAutoLaunch(QString executablePath = QStringLiteral("/opt/quorvel/quorvel"))
        : m_executablePath(std::move(executablePath))
    {
    }

    bool isEnabled() const override { return m_entryPath == m_executablePath && !m_switchedOff; }
    bool enable() override
    {
        ++m_enables;
        if (m_failing) {
            return false;
        }
        m_entryPath = m_executablePath;
        m_switchedOff = false;
        return true;
    }
    bool disable() override
    {
        ++m_disables;
        if (m_failing) {
            return false;
        }
        m_entryPath.clear();
        m_switchedOff = false;
        return true;
    }

    QString m_executablePath;
    QString m_entryPath;
    bool m_switchedOff = false;
    bool m_failing = false;
    int m_enables = 0;
    int m_disables = 0;
};

}  // namespace veskar
