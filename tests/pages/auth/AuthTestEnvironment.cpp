#include "AuthTestSupport.h"
#include "widgets/VeskarStyle.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace veskar {
namespace {

// Every screen test runs under the application's style and its usual theme.
class AuthTestEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        VeskarStyle::install(*qApp);
        ThemeHost::application().setTheme(purpleLight());
    }
};

[[maybe_unused]] const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new AuthTestEnvironment);

}  // namespace
}  // namespace veskar
