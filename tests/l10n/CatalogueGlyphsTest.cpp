#include "l10n/CatalogueRuntime.h"
#include "l10n/MessageLookup.h"

#include <QFont>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QTextLayout>

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

// How many characters of a text no installed font draws: the shaper falls back to glyph 0 (the
// empty box) for them.
int missingGlyphs(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (layout.createLine().isValid()) {
    }
    layout.endLayout();
    int missing = 0;
    for (const QGlyphRun& run : layout.glyphRuns())
        missing += int(run.glyphIndexes().count(0));
    return missing;
}

// Every text of every language draws with the fonts the application is installed with (Noto
// for Latin, Cyrillic, Vietnamese and Arabic script, Noto CJK for Chinese, Japanese and Korean).
TEST(CatalogueGlyphsTest, EveryTextDrawsWithTheInstalledFonts)
{
    CatalogueRuntime runtime;
    const QFont font = QGuiApplication::font();
    for (const QString& name : runtime.catalogueNames()) {
        const MessageLookup* catalogue = runtime.findExact(name);
        ASSERT_NE(catalogue, nullptr) << name.toStdString();
        for (const QString& key : catalogue->keys()) {
            const QString& text = *catalogue->message(key);
            EXPECT_EQ(missingGlyphs(text, font), 0)
                << name.toStdString() << " " << key.toStdString() << " \"" << text.toStdString()
                << "\" (are fonts-noto-core and fonts-noto-cjk installed?)";
        }
    }
}

}  // namespace
}  // namespace veskar
