// SPDX-License-Identifier: MIT
// Fills a list view with 50 000 items in each of its views and prints how long adding, switching the
// view and clearing take.
#include "imagelist.h"
#include "listview.h"
#include "redrawlock.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

namespace {

constexpr int ItemCount = 50000;

QPixmap picture(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::darkCyan);
    return pixmap;
}

// Lets the view lay out and paint what it shows, as the event loop would after a handler.
void settle(ListView &view)
{
    QApplication::processEvents();
    view.currentView()->viewport()->repaint();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextStream out(stdout);

    constexpr int iconSize = 32;
    constexpr int smallIconSize = 16;
    ImageList icons(QSize(iconSize, iconSize));
    icons.add(QStringLiteral("datei"), picture(iconSize));
    ImageList smallIcons(QSize(smallIconSize, smallIconSize));
    smallIcons.add(QStringLiteral("datei"), picture(smallIconSize));

    ListView view;
    view.resize(409, 620);
    view.setIcons(&icons);
    view.setSmallIcons(&smallIcons);
    view.columnHeaders()->add(QStringLiteral("Dateiname"), 187);
    view.columnHeaders()->add(QStringLiteral("Datum"), 133);
    view.columnHeaders()->add(QStringLiteral("Größe"), 80, Qt::AlignRight);
    view.show();
    settle(view);

    out << "items: " << ItemCount << "\n";
    constexpr int viewCount = ListView::lvwReport + 1;
    for (int v = ListView::lvwIcon; v < viewCount; ++v) {
        view.setView(v);
        settle(view);
        QElapsedTimer timer;
        timer.start();
        {
            const RedrawLock lock(&view);
            for (int i = 0; i < ItemCount; ++i) {
                ListItem *item = view.listItems()->add(
                    QStringLiteral("datei_%1.txt").arg(i), QStringLiteral("datei"), QStringLiteral("datei"));
                item->setSubItem(1, QStringLiteral("01.02.2024 10:11:12"));
                item->setSubItem(2, QString::number(i * 37));
                item->setPath(QByteArray("/tmp/datei_") + QByteArray::number(i));
            }
        }
        const qint64 addMs = timer.elapsed();
        timer.restart();
        settle(view);
        const qint64 showMs = timer.elapsed();

        timer.restart();
        const int next = (v + 1) % viewCount;
        view.setView(next);
        settle(view);
        const qint64 switchMs = timer.elapsed();
        view.setView(v);
        settle(view);

        timer.restart();
        view.listItems()->clear();
        settle(view);
        const qint64 clearMs = timer.elapsed();

        out << "view " << v << ": add " << addMs << " ms, first paint " << showMs << " ms, switch to view "
            << next << " " << switchMs << " ms, clear " << clearMs << " ms\n";
        out.flush();
    }
    return 0;
}
