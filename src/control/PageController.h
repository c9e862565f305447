#pragma once

#include <chrono>

namespace veskar {

/// The pages of the home page, one per navigation entry; the home page implements it.
class PageController {
public:
    virtual ~PageController() = default;
    /// Shows the page at once.
    virtual void jumpToPage(int index) = 0;
    /// Slides to the page with an ease-out curve over `duration`.
    virtual void animateToPage(int index, std::chrono::milliseconds duration) = 0;
};

}  // namespace veskar
