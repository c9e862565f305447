#include "l10n/AppLocalizations.h"
#include "l10n/LocaleRecord.h"
#include "widgets/Theme.h"
#include "widgets/ThemeHost.h"
#include "widgets/VeskarStyle.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace veskar {
namespace {

// The shell's texts in English, the application's style and its usual theme.
class ShellEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
        VeskarStyle::install(*qApp);
        ThemeHost::application().setTheme(Theme::make(0xFF6750A4, Brightness::light));
    }
};

[[maybe_unused]] const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new ShellEnvironment);

}  // namespace
}  // namespace veskar
