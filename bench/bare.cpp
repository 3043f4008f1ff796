// SPDX-License-Identifier: MIT
// The yardsticks for start-up: an empty Qt window of a given size, shown the way the programs show
// theirs, and the same window with one line of text, which is the least a window with words costs
// (the font database and one font). Started with the first-frame probe preloaded.
//
//   bench_startup_bare WIDTH HEIGHT [--text]
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    const QStringList args = QCoreApplication::arguments();
    window.setFixedSize(
        args.value(1, QStringLiteral("640")).toInt(), args.value(2, QStringLiteral("480")).toInt());
    window.setWindowTitle(QStringLiteral("bench"));
    if (args.contains(QStringLiteral("--text")))
        new QLabel(QStringLiteral("Verzeichnis"), &window);
    window.show();
    return app.exec();
}
