// SPDX-License-Identifier: MIT
#include "sortednamelist.h"

#include <QTest>

#include <algorithm>

namespace {

struct Added {
    QString label;
    QByteArray name;
};

QList<Added> contents(const SortedNameList &list)
{
    QList<Added> items;
    for (int i = 0; i < list.listCount(); ++i)
        items.append({ list.list(i), list.itemName(i) });
    return items;
}

bool operator==(const Added &a, const Added &b)
{
    return a.label == b.label && a.name == b.name;
}

// an order of adding to start the permutations from
bool byBytes(const Added &a, const Added &b)
{
    return a.name != b.name ? a.name < b.name : a.label < b.label;
}

} // namespace

// The order of the list beside what the widget shows of it: total and repeatable, whatever order the
// items come in; a read between additions sees the items added so far.
class TstSortedNameList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void orderDoesNotDependOnTheOrderOfAdding_data();
    void orderDoesNotDependOnTheOrderOfAdding();
    void readsBetweenAdditionsSeeEveryItem();
};

void TstSortedNameList::orderDoesNotDependOnTheOrderOfAdding_data()
{
    QTest::addColumn<QList<Added>>("sorted");
    // labels that compare equal go by their names' bytes, and equal names by the labels' code points
    QTest::newRow("letter case decides nothing, the bytes do") << QList<Added> { { "apple", "apple" },
        { "foo", "FOO" }, { "foo", "Foo" }, { "foo", "foo" }, { "zeta", "zeta" } };
    QTest::newRow("one name under labels that compare equal")
        << QList<Added> { { "ABC", "abc" }, { "Abc", "abc" }, { "abc", "abc" } };
    QTest::newRow("numbers by value, then the bytes") << QList<Added> { { "file1", "file1" },
        { "file2", "file02" }, { "file2", "file2" }, { "file10", "file10" } };
    QTest::newRow("twins in every respect stay two")
        << QList<Added> { { "a", "a" }, { "a", "a" }, { "b", "b" } };
}

void TstSortedNameList::orderDoesNotDependOnTheOrderOfAdding()
{
    QFETCH(QList<Added>, sorted);

    QList<Added> adding = sorted;
    std::sort(adding.begin(), adding.end(), byBytes);
    do {
        SortedNameList list;
        for (const Added &item : std::as_const(adding))
            list.addItem(item.label, item.name);
        QCOMPARE(contents(list), sorted);
    } while (std::next_permutation(adding.begin(), adding.end(), byBytes));
}

void TstSortedNameList::readsBetweenAdditionsSeeEveryItem()
{
    SortedNameList list;
    QCOMPARE(list.list(0), QString());
    list.addItem("m", "m");
    QCOMPARE(list.list(0), QStringLiteral("m"));
    list.addItem("z", "z");
    list.addItem("a", "a");
    QCOMPARE(contents(list), (QList<Added> { { "a", "a" }, { "m", "m" }, { "z", "z" } }));
    // out of range on either side: nothing
    QCOMPARE(list.list(-1), QString());
    QCOMPARE(list.itemName(3), QByteArray());
    list.clear();
    QCOMPARE(list.listCount(), 0);
    QCOMPARE(list.list(0), QString());
    list.addItem("b", "b");
    QCOMPARE(contents(list), (QList<Added> { { "b", "b" } }));
}

QTEST_GUILESS_MAIN(TstSortedNameList)
#include "tst_sortednamelist.moc"
