// The yardstick of the start-up benchmark: a bare Qt Widgets program that shows one window of
// the application's default size and does nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.resize(900, 600);
    window.show();
    return app.exec();
}
