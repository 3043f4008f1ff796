// SPDX-License-Identifier: MIT
#include "columnheaders.h"
#include "listitems.h"
#include "listview.h"
#include "paths.h"

#include <QListView>
#include <QSignalSpy>
#include <QTest>

class TstListItems : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void batchGoesInWithOneInsertion_data();
    void batchGoesInWithOneInsertion();
    void batchAddedInAnotherViewSizesTheListWhenShown_data();
    void batchAddedInAnotherViewSizesTheListWhenShown();
    void batchItemPathIsItsDirectoryAndName_data();
    void batchItemPathIsItsDirectoryAndName();
};

void TstListItems::batchGoesInWithOneInsertion_data()
{
    QTest::addColumn<int>("before"); // items added one by one first
    QTest::addColumn<int>("batch");
    QTest::addColumn<int>("insertions");
    QTest::newRow("into an empty list") << 0 << 2001 << 1;
    QTest::newRow("after items") << 3 << 5 << 1;
    QTest::newRow("empty batch") << 2 << 0 << 0;
}

void TstListItems::batchGoesInWithOneInsertion()
{
    QFETCH(int, before);
    QFETCH(int, batch);
    QFETCH(int, insertions);

    ColumnHeaders headers;
    ListItems items(&headers);
    for (int i = 0; i < before; ++i)
        items.add(QStringLiteral("old%1").arg(i));
    QList<ListItemData> data;
    for (int i = 0; i < batch; ++i)
        data.append({ QStringLiteral("f%1").arg(i), QStringLiteral("datei"), QStringLiteral("klein"),
            { QStringLiteral("d%1").arg(i), QString::number(i) }, "/dir/f" + QByteArray::number(i) });

    QSignalSpy inserted(&items, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&items, &QAbstractItemModel::dataChanged);
    items.addAll(std::move(data));
    QCOMPARE(inserted.size(), insertions);
    QCOMPARE(changed.size(), 0);
    if (insertions) {
        QCOMPARE(inserted[0][1].toInt(), before);
        QCOMPARE(inserted[0][2].toInt(), before + batch - 1);
    }
    QCOMPARE(items.count(), before + batch);
    for (int i = 0; i < batch; ++i) {
        const ListItem *it = items.item(before + i + 1);
        QCOMPARE(it->index(), before + i + 1);
        QCOMPARE(it->text(), QStringLiteral("f%1").arg(i));
        QCOMPARE(it->iconKey(), QStringLiteral("datei"));
        QCOMPARE(it->smallIconKey(), QStringLiteral("klein"));
        QCOMPARE(it->subItem(1), QStringLiteral("d%1").arg(i));
        QCOMPARE(it->subItem(2), QString::number(i));
        QCOMPARE(it->path(), "/dir/f" + QByteArray::number(i));
        QCOMPARE(items.data(items.index(before + i, 2)).toString(), QString::number(i));
    }
    // an item of the batch reports its own changes like any other
    if (batch) {
        items.item(before + 1)->setSubItem(2, QStringLiteral("x"));
        QCOMPARE(changed.size(), 1);
    }
}

void TstListItems::batchItemPathIsItsDirectoryAndName_data()
{
    QTest::addColumn<QByteArray>("directory");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("path");
    // the directory and the name joined by the system's separator
    const QByteArray sep(1, pathSeparator());
    QTest::newRow("a directory") << QByteArray("/dir") << QByteArray("f.txt")
                                 << QByteArray("/dir" + sep + "f.txt");
    QTest::newRow("the root") << QByteArray("/") << QByteArray("f.txt") << QByteArray("/f.txt");
    QTest::newRow("bytes that are no UTF-8, a line break")
        << QByteArray("/d\xff") << QByteArray("a\nb\xe9") << QByteArray("/d\xff" + sep + "a\nb\xe9");
    QTest::newRow("no directory: the path as given")
        << QByteArray() << QByteArray("/dir/f.txt") << QByteArray("/dir/f.txt");
}

// The items of a batch may hold their names and share the batch's directory; an item's path is the
// two joined, wherever it is read.
void TstListItems::batchItemPathIsItsDirectoryAndName()
{
    QFETCH(QByteArray, directory);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, path);
    ColumnHeaders headers;
    ListItems items(&headers);
    items.addAll({ { QStringLiteral("f"), {}, {}, {}, name } }, directory);
    QCOMPARE(items.item(1)->path(), path);
    QCOMPARE(items.data(items.index(0, 0), ListItems::PathRole).toByteArray(), path);
    // a path set later is the whole path
    items.item(1)->setPath("/other/g");
    QCOMPARE(items.item(1)->path(), QByteArray("/other/g"));
}

void TstListItems::batchAddedInAnotherViewSizesTheListWhenShown_data()
{
    QTest::addColumn<int>("view");
    QTest::newRow("report") << int(ListView::lvwReport);
    QTest::newRow("large icons") << int(ListView::lvwIcon);
    QTest::newRow("small icons") << int(ListView::lvwSmallIcon);
}

// The list's columns take the longest name, whichever view the items came in.
void TstListItems::batchAddedInAnotherViewSizesTheListWhenShown()
{
    QFETCH(int, view);
    const auto batch = [] {
        QList<ListItemData> data;
        for (const char *name : { "kurz.txt", "ein_recht_langer_name_einer_datei.txt", "mittel_lang.txt" })
            data.append({ .text = QString::fromLatin1(name), .iconKey = QStringLiteral("datei"),
                .smallIconKey = QStringLiteral("datei"), .subItems = {}, .path = {} });
        return data;
    };
    ListView shownAsList;
    shownAsList.setView(ListView::lvwList);
    shownAsList.listItems()->addAll(batch());

    ListView elsewhere;
    elsewhere.setView(view);
    elsewhere.listItems()->addAll(batch());
    elsewhere.setView(ListView::lvwList);

    const auto grid = [](ListView &v) { return qobject_cast<QListView *>(v.currentView())->gridSize(); };
    QCOMPARE(grid(elsewhere), grid(shownAsList));
    // and an empty list's grid is narrower: the long name made the difference
    ListView empty;
    empty.setView(ListView::lvwList);
    QVERIFY(grid(empty).width() < grid(shownAsList).width());
}

QTEST_MAIN(TstListItems)
#include "tst_listitems.moc"
