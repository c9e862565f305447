#pragma once

#include "control/AppWindow.h"

#include <vector>

namespace veskar {

/// Records what the controller does with the window; ending the process is only recorded.
class FakeAppWindow final : public AppWindow {
public:
    void show() override { visible = true; }
    void hide() override { visible = false; }
    bool isVisible() const override { return visible; }
    void exitProcess(int exitCode) override { exitCodes.push_back(exitCode); }

    bool visible = false;
    std::vector<int> exitCodes;
};

}  // namespace veskar
