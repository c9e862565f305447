#include "Gallery.h"

#include "l10n/AppLocalizationDelegate.h"
#include "l10n/LocaleRecord.h"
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
                                        QStringLiteral("Save a picture of the gallery to <file> and quit."),
                                        QStringLiteral("file"));
    parser.addOption(screenshot);
    const QCommandLineOption language(QStringLiteral("language"),
                                      QStringLiteral("Show the catalogue texts in <locale> (en, fa, ja, zh_TW, ...)."),
                                      QStringLiteral("locale"), QStringLiteral("en"));
    parser.addOption(language);
    parser.process(app);
    veskar::AppLocalizationDelegate::load(veskar::LocaleRecord::fromString(parser.value(language))
                                              .value_or(veskar::LocaleRecord{QStringLiteral("en"), {}, {}}));

    const veskar::Theme base = veskar::Theme::make(0xFF6750A4, veskar::Brightness::light);
    veskar::VeskarStyle::apply(app, base);
    app.setStyleSheet(QString());  // each panel carries the style sheet of its own theme

    auto* gallery = new veskar::Gallery;
    QScrollArea window;
    window.setWindowTitle(QStringLiteral("Veskar gallery"));
    window.setWidget(gallery);
    window.setWidgetResizable(false);
    gallery->adjustSize();
    window.resize(std::min(gallery->width() + 20, 1800), 1000);
    window.show();

    if (!parser.isSet(screenshot))
        return app.exec();

    const QString file = parser.value(screenshot);
    int status = 0;
    // Let the entrance animations and the first layouts finish before taking the picture.
    QTimer::singleShot(800, &app, [&] {
        const QPixmap picture = gallery->grab();
        if (picture.isNull() || !picture.save(file)) {
            std::fprintf(stderr, "cannot save the screenshot to %s\n", qPrintable(file));
            status = 1;
        }
        app.quit();
    });
    app.exec();
    return status;
}
