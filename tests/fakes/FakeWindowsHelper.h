#pragma once

#include "control/WindowsHelper.h"

namespace veskar {

/// A helper service that answers as scripted: `authorize` for the registration, then
/// `answersAfter` failed asks before it answers (negative: never).
class FakeWindowsHelper final : public WindowsHelper {
public:
    QCoro::Task<AuthorizeCode> authorizeCore() override
    {
        ++authorizations;
        co_return authorize;
    }
    QCoro::Task<bool> isUsable() override
    {
        ++asks;
        co_return answersAfter >= 0 && asks > answersAfter;
    }
    QCoro::Task<void> stopCoreByHelper() override
    {
        ++coreStops;
        co_return;
    }
    QCoro::Task<void> cleanUpCoreProcesses() override
    {
        ++cleanUps;
        co_return;
    }

    AuthorizeCode authorize = AuthorizeCode::none;
    int answersAfter = 0;
    int authorizations = 0;
    int asks = 0;
    int coreStops = 0;
    int cleanUps = 0;
};

}  // namespace veskar
