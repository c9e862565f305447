/*
 * Starts the Qt application, loads the texts, style and theme, and shows the gallery in a
 * scrolling window. Without the screenshot option it runs as an ordinary window until it is
 * closed. With the option, a timer grabs the gallery, saves the picture, runs the check on the
 * saved file and quits, and the exit status tells whether all of that succeeded.
 */
#include "Gallery.h"
#include "GalleryCheck.h"

#include "l10n/AppLocalizationDelegate.h"
#include "l10n/LocaleRecord.h"
#include "widgets/ThemeHost.h"
#include "widgets/VeskarStyle.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QScrollArea>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("veskar-gallery"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows every component of the Veskar UI kit."));
    parser.addHelpOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
        QStringLiteral("Save a picture of the gallery to <file>, measure it and quit "
                       "(exit status 1 when a measurement fails)."),
        QStringLiteral("file"));
    parser.addOption(screenshot);
    const QCommandLineOption language(QStringLiteral("language"),
        QStringLiteral("Show the catalogue texts in <locale> (en, fa, ja, zh_TW, ...)."), QStringLiteral("locale"),
        QStringLiteral("en"));
    parser.addOption(language);
    parser.process(app);
    // When the language option cannot be read as a locale, the texts fall back to English and the
    // start goes on.
    veskar::AppLocalizationDelegate::load(veskar::LocaleRecord::fromString(parser.value(language))
                                              .value_or(veskar::LocaleRecord{QStringLiteral("en"), {}, {}}));

    veskar::VeskarStyle::install(app);
    veskar::ThemeHost::application().setTheme(veskar::Theme::make(0xFF6750A4, veskar::Brightness::light));

    // Created on the heap because the scroll area takes ownership in setWidget() and deletes it.
    auto* gallery = new veskar::Gallery;
    QScrollArea window;
    window.setWindowTitle(QStringLiteral("Veskar gallery"));
    window.setWidget(gallery);
    // The scroll area leaves the gallery's size alone, so adjustSize() has to give it its
    // preferred size before the window is measured from it.
    window.setWidgetResizable(false);
    gallery->adjustSize();
    window.resize(std::min(gallery->width() + 20, 1900), 1100);
    window.show();
    QApplication::setActiveWindow(&window);
    gallery->showFocus();

    if (!parser.isSet(screenshot))
        return app.exec();

    const QString file = parser.value(screenshot);
    // Captured by reference in the timer's lambda; it outlives the lambda's run because exec()
    // below does not return until the loop ends.
    int status = 0;
    // Entrances and the first layouts run their course before the picture is taken.
    QTimer::singleShot(800, &app, [&] {
        // grab() renders the whole widget, including what is scrolled out of view.
        const QImage taken = gallery->grab().toImage();
        if (taken.isNull() || !taken.save(file)) {
            std::fprintf(stderr, "cannot save the screenshot to %s\n", qPrintable(file));
            status = 1;
        } else {
            // Measured on the file as written, so the check sees what a reviewer sees.
            for (const QString& failure : veskar::GalleryCheck::run(*gallery, QImage(file))) {
                std::fprintf(stderr, "gallery check failed: %s\n", qPrintable(failure));
                status = 1;
            }
        }
        // Reached after a failure as well, so an unattended run ends either way.
        app.quit();
    });
    app.exec();
    return status;
}
