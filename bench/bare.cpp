// SPDX-License-Identifier: MIT
// The yardstick for start-up: an empty Qt window of a given size, shown the way the programs show
// theirs.
//
//   bench_startup_bare WIDTH HEIGHT
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    const QStringList args = QCoreApplication::arguments();
    window.setFixedSize(
        args.value(1, QStringLiteral("640")).toInt(), args.value(2, QStringLiteral("480")).toInt());
    window.setWindowTitle(QStringLiteral("bench"));
    window.show();
    return app.exec();
}
