#pragma once

#include "platform/AutoLaunch.h"

namespace veskar {

/// An in-memory start-up entry. `entryPath` is the executable the entry starts (empty: no
/// entry); `switchedOff` is the user's switch in the system's list; `failing` makes every
/// write fail. Counts the writes.
class FakeAutoLaunch final : public AutoLaunch {
public:
    explicit FakeAutoLaunch(QString executable = QStringLiteral("/opt/quorvel/quorvel"))
        : executablePath(std::move(executable))
    { }

    bool isEnabled() const override { return entryPath == executablePath && !switchedOff; }
    bool enable() override
    {
        ++enables;
        if (failing) {
            return false;
        }
        entryPath = executablePath;
        switchedOff = false;
        return true;
    }
    bool disable() override
    {
        ++disables;
        if (failing) {
            return false;
        }
        entryPath.clear();
        switchedOff = false;
        return true;
    }

    QString executablePath;
    QString entryPath;
    bool switchedOff = false;
    bool failing = false;
    int enables = 0;
    int disables = 0;
};

}  // namespace veskar
