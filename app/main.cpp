#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Kleingeldhof"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Kleingeldhof"));
    window.resize(208, 259);
    window.show();
    return QApplication::exec();
}
