/*
 * Pins the list of languages on offer: its order, how a requested locale is matched to an entry,
 * and the catalogue and own name behind each entry. The expected names are written out, so adding
 * or reordering a language means changing them here.
 */
#include "l10n/OfferedLanguages.h"
#include "l10n/AppLocalizations.h"
#include "l10n/CatalogueRuntime.h"

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

LocaleRecord parse(const char* text)
{
    // The text must parse, as value() offers no fallback.
    return LocaleRecord::fromString(QString::fromUtf8(text)).value();
}

TEST(OfferedLanguagesTest, NamesInMenuOrder)
{
    EXPECT_EQ(OfferedLanguages::names().join(u' '), u"en fa ja ko ru vi zh_CN zh_TW");
    // The line above reads only names(); this ties the length of all() to it.
    ASSERT_EQ(OfferedLanguages::all().size(), OfferedLanguages::names().size());
}

TEST(OfferedLanguagesTest, FindMatchesTheLanguageAndACountryWhereTheOfferedOneHasOne)
{
    // A script does not affect the match: zh_Hant_TW finds zh_TW by language and country, while
    // zh_HK finds nothing rather than a neighbouring Chinese entry.
    const struct {
        const char* name;
        const char* locale;
        std::optional<QString> found;
    } cases[] = {
        {"a language alone", "fa", QStringLiteral("fa")},
        {"another country of a language offered alone", "en_GB", QStringLiteral("en")},
        {"a script beside a language offered alone", "ru_Cyrl_RU", QStringLiteral("ru")},
        {"simplified Chinese", "zh_CN", QStringLiteral("zh_CN")},
        {"traditional Chinese with its script", "zh_Hant_TW", QStringLiteral("zh_TW")},
        {"Chinese of a country not offered", "zh_HK", std::nullopt},
        {"Chinese without a country", "zh", std::nullopt},
        {"a language not offered", "de_DE", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<OfferedLanguage> language = OfferedLanguages::find(parse(c.locale));
        // Reduced to its text, a missing match stays distinct from a wrong one.
        const std::optional<QString> found =
            language ? std::optional<QString>(language->locale.toString()) : std::nullopt;
        EXPECT_EQ(found, c.found) << c.name;
    }
}

// Each language's own name is the catalogue text under its setting text, and each has its
// catalogue file: a language offered without one would show English.
TEST(OfferedLanguagesTest, EveryLanguageHasItsCatalogueAndItsOwnName)
{
    CatalogueRuntime runtime;
    const AppLocalizations& texts = runtime.load(parse("en"));
    for (const OfferedLanguage& language : OfferedLanguages::all()) {
        const QString name = language.locale.toString();
        EXPECT_TRUE(runtime.catalogueNames().contains(name)) << name.toStdString();
        // Calling through a null member pointer is undefined, so this must stop the test first.
        ASSERT_NE(language.ownName, nullptr) << name.toStdString();
        // Both sides read the same loaded texts, so this checks that accessor and key belong
        // together, not the wording.
        EXPECT_EQ((texts.*language.ownName)(), texts.lookupKey(name)) << name.toStdString();
    }
}

}  // namespace
}  // namespace veskar
