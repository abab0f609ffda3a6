#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kova"));

    // The app shell (start-up sequence, tab bar and screens) grows here; for
    // now the program opens an empty window.
    QLabel window(QStringLiteral("kova"));
    window.setAlignment(Qt::AlignCenter);
    window.resize(320, 568);
    window.show();
    return app.exec();
}
