#include "TestSupport.h"
#include "widgets/VeskarStyle.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace veskar {
namespace {

// Every widget test runs under the application's style and its usual theme.
class WidgetsEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        VeskarStyle::install(*qApp);
        ThemeHost::application().setTheme(purpleLight());
    }
};

[[maybe_unused]] const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new WidgetsEnvironment);

}  // namespace
}  // namespace veskar
