// SPDX-License-Identifier: MIT
#include "sortedlistbox.h"

#include <QApplication>
#include <QLocale>
#include <QSysInfo>
#include <QTest>

// Runs with the messages in English and the collation Swedish, as a user may set them apart: the list
// has to follow the collation (in Swedish "ä" comes after "z", in English next to "a"). On POSIX
// systems the test sets the collation itself (LC_COLLATE); Windows takes it from the user's regional
// settings, which a process cannot change for itself (under Wine: from LC_ALL, which the suite sets).
class TstSortedListBox : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void itemsFollowTheUsersCollation_data();
    void itemsFollowTheUsersCollation();
};

void TstSortedListBox::itemsFollowTheUsersCollation_data()
{
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("swedishOnly"); // the order holds in the Swedish collation only
    QTest::newRow("letters in the collation's order")
        << QStringList { "zebra", "äpple", "apa" } << QStringList { "apa", "zebra", "äpple" } << true;
    QTest::newRow("numbers by value, case ignored") << QStringList { "datei10", "Datei2", "datei1" }
                                                    << QStringList { "datei1", "Datei2", "datei10" } << false;
}

void TstSortedListBox::itemsFollowTheUsersCollation()
{
    QFETCH(QStringList, added);
    QFETCH(QStringList, expected);
    QFETCH(bool, swedishOnly);
    if (swedishOnly && QSysInfo::productType() == QLatin1String("windows")
        && SortedListBox::collator().locale().language() != QLocale::Swedish)
        QSKIP("Windows takes the collation from the user's regional settings, and they are not Swedish");

    SortedListBox list;
    for (const QString &label : std::as_const(added))
        list.addItem(label, label.toUtf8());
    QStringList got;
    for (int i = 0; i < list.listCount(); ++i)
        got.append(list.list(i));
    QCOMPARE(got, expected);
    QCOMPARE(list.list(list.listCount()), QString());
}

int main(int argc, char *argv[])
{
    qunsetenv("LC_ALL");
    qputenv("LANG", "en_US.UTF-8");
    qputenv("LC_COLLATE", "sv_SE.UTF-8");
    QApplication app(argc, argv);
    TstSortedListBox test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sortedlistbox.moc"
