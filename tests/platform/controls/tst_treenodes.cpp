// SPDX-License-Identifier: MIT
#include "treenodes.h"

#include <QAbstractItemModelTester>
#include <QFont>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// The small tree every case starts from, added in this order (so Index 1 to 4):
//   A "Alpha"          1
//   ├─ A1 "Eins"       3
//   └─ A2 "Zwei"       4
//   B "Beta"           2
class TstTreeNodes : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TreeNodes> m_nodes;
    std::unique_ptr<QAbstractItemModelTester> m_tester;

    TreeNode *node(const QString &key) const { return m_nodes->item(key); }
    // Keys of the children of parentKey (top level for an empty key) as the model shows them.
    QStringList childKeys(const QString &parentKey) const;
    // The whole tree as the model shows it, one "key@depth#index" per node, in tree order.
    QStringList snapshot() const;
    void snapshotBelow(const QModelIndex &parent, int depth, QStringList &out) const;

private Q_SLOTS:
    void init();
    void cleanup();

    void appendingGivesTheNextIndexAndItemIsThatNode();
    void addPlacesTheNodeByRelationship_data();
    void addPlacesTheNodeByRelationship();
    void failingAddLeavesTheTreeUnchanged_data();
    void failingAddLeavesTheTreeUnchanged();
    void itemAndRemoveOutOfRangeFail_data();
    void itemAndRemoveOutOfRangeFail();
    void removeClosesTheGapInTheIndexes();
    void removeTakesTheDescendantsAndTheirKeys();
    void removingTheLastChildCollapsesTheParent();
    void clearRemovesEveryNode();
    void tagNeverSetComparesUnequalToEveryString_data();
    void tagNeverSetComparesUnequalToEveryString();
    void tagComparesExactly();
    void rootFullPathAndChildren();
    void modelShowsTextAndNamedRoles();
    void expandedChangesOnlyOnNodesWithChildren();
    void boldAndPictureRolesWithoutAView();
};

void TstTreeNodes::init()
{
    m_nodes = std::make_unique<TreeNodes>();
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_nodes.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(m_nodes->add(QStringLiteral("A"), QStringLiteral("Alpha")));
    QVERIFY(m_nodes->add(QStringLiteral("B"), QStringLiteral("Beta")));
    QVERIFY(m_nodes->add(QStringLiteral("A"), tvwChild, QStringLiteral("A1"), QStringLiteral("Eins")));
    QVERIFY(m_nodes->add(QStringLiteral("A"), tvwChild, QStringLiteral("A2"), QStringLiteral("Zwei")));
}

void TstTreeNodes::cleanup()
{
    m_tester.reset();
    m_nodes.reset();
}

QStringList TstTreeNodes::childKeys(const QString &parentKey) const
{
    const QModelIndex parent = parentKey.isEmpty() ? QModelIndex() : m_nodes->indexOf(node(parentKey));
    QStringList keys;
    for (int row = 0; row < m_nodes->rowCount(parent); ++row)
        keys << m_nodes->index(row, 0, parent).data(TreeNodes::KeyRole).toString();
    return keys;
}

QStringList TstTreeNodes::snapshot() const
{
    QStringList out;
    snapshotBelow({}, 0, out);
    return out;
}

void TstTreeNodes::snapshotBelow(const QModelIndex &parent, int depth, QStringList &out) const
{
    for (int row = 0; row < m_nodes->rowCount(parent); ++row) {
        const QModelIndex index = m_nodes->index(row, 0, parent);
        const TreeNode *n = TreeNodes::nodeOf(index);
        out << QStringLiteral("%1@%2#%3").arg(n->key()).arg(depth).arg(n->index());
        snapshotBelow(index, depth + 1, out);
    }
}

void TstTreeNodes::appendingGivesTheNextIndexAndItemIsThatNode()
{
    QCOMPARE(m_nodes->count(), 4);
    const QStringList inOrder { "A", "B", "A1", "A2" };
    for (int i = 1; i <= m_nodes->count(); ++i) {
        TreeNode *n = m_nodes->item(i);
        QVERIFY(n);
        QCOMPARE(n->key(), inOrder.at(i - 1));
        QCOMPARE(n->index(), i);
        QCOMPARE(m_nodes->item(n->key()), n);
    }
    // a node added in the middle of the tree still takes the next Index
    TreeNode *x = m_nodes->add(QStringLiteral("A1"), tvwPrevious, QStringLiteral("X"), QStringLiteral("Neu"));
    QVERIFY(x);
    QCOMPARE(x->index(), 5);
    QCOMPARE(m_nodes->item(5), x);
    QCOMPARE(m_nodes->count(), 5);
}

void TstTreeNodes::addPlacesTheNodeByRelationship_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<int>("relationship");
    QTest::addColumn<QString>("parent"); // empty: top level
    QTest::addColumn<QStringList>("siblings"); // the parent's children afterwards

    QTest::newRow("no relative: last top-level")
        << QString() << 0 << QString() << QStringList { "A", "B", "X" };
    QTest::newRow("tvwLast of a top-level node")
        << "A" << int(tvwLast) << QString() << QStringList { "A", "B", "X" };
    QTest::newRow("tvwLast of a child") << "A1" << int(tvwLast) << "A" << QStringList { "A1", "A2", "X" };
    QTest::newRow("tvwNext of the first")
        << "A" << int(tvwNext) << QString() << QStringList { "A", "X", "B" };
    QTest::newRow("tvwNext of the last") << "B" << int(tvwNext) << QString() << QStringList { "A", "B", "X" };
    QTest::newRow("tvwNext of a child") << "A1" << int(tvwNext) << "A" << QStringList { "A1", "X", "A2" };
    QTest::newRow("tvwPrevious of the first")
        << "A" << int(tvwPrevious) << QString() << QStringList { "X", "A", "B" };
    QTest::newRow("tvwPrevious of a child")
        << "A2" << int(tvwPrevious) << "A" << QStringList { "A1", "X", "A2" };
    QTest::newRow("tvwChild of a parent") << "A" << int(tvwChild) << "A" << QStringList { "A1", "A2", "X" };
    QTest::newRow("tvwChild of a leaf") << "A1" << int(tvwChild) << "A1" << QStringList { "X" };
}

void TstTreeNodes::addPlacesTheNodeByRelationship()
{
    QFETCH(QString, relative);
    QFETCH(int, relationship);
    QFETCH(QString, parent);
    QFETCH(QStringList, siblings);

    // the relative given by its key and given as the node itself must give the same tree
    for (const bool byNode : { false, true }) {
        cleanup();
        init();
        TreeNode *x = nullptr;
        if (relative.isEmpty())
            x = m_nodes->add(QStringLiteral("X"), QStringLiteral("Neu"), QStringLiteral("bild"));
        else if (byNode)
            x = m_nodes->add(node(relative), relationship, QStringLiteral("X"), QStringLiteral("Neu"),
                QStringLiteral("bild"));
        else
            x = m_nodes->add(
                relative, relationship, QStringLiteral("X"), QStringLiteral("Neu"), QStringLiteral("bild"));
        QVERIFY2(x, byNode ? "by node" : "by key");
        QCOMPARE(x->key(), QStringLiteral("X"));
        QCOMPARE(x->text(), QStringLiteral("Neu"));
        QCOMPARE(x->image(), QStringLiteral("bild"));
        QCOMPARE(x->index(), 5);
        QCOMPARE(m_nodes->item(QStringLiteral("X")), x);
        QCOMPARE(x->parent(), parent.isEmpty() ? nullptr : node(parent));
        QCOMPARE(childKeys(parent), siblings);
        // the model's parent() of the new node leads back to the same parent
        QCOMPARE(TreeNodes::nodeOf(m_nodes->parent(m_nodes->indexOf(x))), x->parent());
    }
}

void TstTreeNodes::failingAddLeavesTheTreeUnchanged_data()
{
    QTest::addColumn<QString>("relative"); // "-" for no relative at all, "null" for a null node
    QTest::addColumn<int>("relationship");
    QTest::addColumn<QString>("key");

    QTest::newRow("duplicate key, top level") << "-" << 0 << "A1";
    QTest::newRow("duplicate key, as child") << "B" << int(tvwChild) << "A";
    QTest::newRow("duplicate key of the relative") << "B" << int(tvwNext) << "B";
    QTest::newRow("missing relative key") << "FEHLT" << int(tvwChild) << "X";
    QTest::newRow("null relative node") << "null" << int(tvwChild) << "X";
    QTest::newRow("relationship 0") << "A" << 0 << "X";
    QTest::newRow("relationship 5") << "A" << 5 << "X";
    QTest::newRow("relationship -1") << "A" << -1 << "X";
    QTest::newRow("empty key, top level") << "-" << 0 << "";
    QTest::newRow("empty key, as child") << "A" << int(tvwChild) << "";
}

void TstTreeNodes::failingAddLeavesTheTreeUnchanged()
{
    QFETCH(QString, relative);
    QFETCH(int, relationship);
    QFETCH(QString, key);

    const QStringList before = snapshot();
    QSignalSpy inserted(m_nodes.get(), &QAbstractItemModel::rowsInserted);
    TreeNode *result = nullptr;
    if (relative == QLatin1String("-"))
        result = m_nodes->add(key, QStringLiteral("Neu"));
    else if (relative == QLatin1String("null"))
        result = m_nodes->add(static_cast<TreeNode *>(nullptr), relationship, key, QStringLiteral("Neu"));
    else
        result = m_nodes->add(relative, relationship, key, QStringLiteral("Neu"));
    QCOMPARE(result, nullptr);
    QCOMPARE(m_nodes->count(), 4);
    QCOMPARE(snapshot(), before);
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(node(QStringLiteral("X")), nullptr);
    // a duplicate key still finds the node it belongs to, with its own text
    if (TreeNode *owner = node(key))
        QVERIFY(owner->text() != QStringLiteral("Neu"));
}

void TstTreeNodes::itemAndRemoveOutOfRangeFail_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("0") << 0;
    QTest::newRow("-1") << -1;
    QTest::newRow("count + 1") << 5;
    QTest::newRow("far beyond") << 32767;
}

void TstTreeNodes::itemAndRemoveOutOfRangeFail()
{
    QFETCH(int, index);
    const QStringList before = snapshot();
    QSignalSpy removed(m_nodes.get(), &QAbstractItemModel::rowsRemoved);
    QCOMPARE(m_nodes->item(index), nullptr);
    QVERIFY(!m_nodes->remove(index));
    QCOMPARE(snapshot(), before);
    QCOMPARE(removed.count(), 0);
}

void TstTreeNodes::removeClosesTheGapInTheIndexes()
{
    QVERIFY(m_nodes->remove(2)); // B
    QCOMPARE(m_nodes->count(), 3);
    QCOMPARE(node(QStringLiteral("B")), nullptr);
    QCOMPARE(snapshot(), (QStringList { "A@0#1", "A1@1#2", "A2@1#3" }));
    for (int i = 1; i <= m_nodes->count(); ++i)
        QCOMPARE(m_nodes->item(i)->index(), i);
    // the next node added takes the Index after the last one
    TreeNode *x = m_nodes->add(QStringLiteral("X"), QStringLiteral("Neu"));
    QVERIFY(x);
    QCOMPARE(x->index(), 4);
}

void TstTreeNodes::removeTakesTheDescendantsAndTheirKeys()
{
    QVERIFY(m_nodes->add(QStringLiteral("A1"), tvwChild, QStringLiteral("A11"), QStringLiteral("Tief")));
    m_nodes->item(QStringLiteral("A11"))->setSelected(true);
    QCOMPARE(m_nodes->selectedItem(), node(QStringLiteral("A11")));

    QVERIFY(m_nodes->remove(1)); // A with A1, A2 and A11
    QCOMPARE(m_nodes->count(), 1);
    QCOMPARE(snapshot(), QStringList { "B@0#1" });
    for (const char *key : { "A", "A1", "A2", "A11" })
        QCOMPARE(node(QString::fromLatin1(key)), nullptr);
    QCOMPARE(m_nodes->selectedItem(), nullptr);
    // the keys are free again
    QVERIFY(m_nodes->add(QStringLiteral("B"), tvwChild, QStringLiteral("A1"), QStringLiteral("Wieder")));
    QCOMPARE(node(QStringLiteral("A1"))->index(), 2);
}

void TstTreeNodes::removingTheLastChildCollapsesTheParent()
{
    TreeNode *a = node(QStringLiteral("A"));
    a->setExpanded(true);
    QVERIFY(a->isExpanded());
    QSignalSpy collapsed(m_nodes.get(), &TreeNodes::nodeCollapsed);

    QVERIFY(m_nodes->remove(node(QStringLiteral("A1"))->index()));
    QVERIFY(a->isExpanded()); // A2 is left
    QCOMPARE(collapsed.count(), 0);

    QVERIFY(m_nodes->remove(node(QStringLiteral("A2"))->index()));
    QCOMPARE(a->children(), 0);
    QVERIFY(!a->isExpanded());
    QCOMPARE(collapsed.count(), 1);
    QCOMPARE(collapsed.at(0).at(0).value<TreeNode *>(), a);

    // a childless node that was never open raises nothing when a new last child goes
    QVERIFY(m_nodes->add(QStringLiteral("B"), tvwChild, QStringLiteral("B1"), QStringLiteral("Kind")));
    QVERIFY(m_nodes->remove(node(QStringLiteral("B1"))->index()));
    QCOMPARE(collapsed.count(), 1);
}

void TstTreeNodes::clearRemovesEveryNode()
{
    node(QStringLiteral("A2"))->setSelected(true);
    m_nodes->clear();
    QCOMPARE(m_nodes->count(), 0);
    QCOMPARE(m_nodes->rowCount(), 0);
    QCOMPARE(m_nodes->item(1), nullptr);
    QCOMPARE(node(QStringLiteral("A")), nullptr);
    QCOMPARE(m_nodes->selectedItem(), nullptr);
    TreeNode *a = m_nodes->add(QStringLiteral("A"), QStringLiteral("Neu"));
    QVERIFY(a);
    QCOMPARE(a->index(), 1);
    m_nodes->clear();
    m_nodes->clear(); // clearing an empty collection is harmless
    QCOMPARE(m_nodes->count(), 0);
}

void TstTreeNodes::tagNeverSetComparesUnequalToEveryString_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("empty") << QString();
    QTest::newRow("empty, not null") << QStringLiteral("");
    QTest::newRow("word") << QStringLiteral("up");
    QTest::newRow("space") << QStringLiteral(" ");
}

void TstTreeNodes::tagNeverSetComparesUnequalToEveryString()
{
    QFETCH(QString, value);
    const TreeNode *a = node(QStringLiteral("A"));
    QVERIFY(!a->tagIs(value));
    QVERIFY(!a->tag().has_value());
    QVERIFY(!m_nodes->indexOf(a).data(TreeNodes::TagRole).isValid());
}

void TstTreeNodes::tagComparesExactly()
{
    TreeNode *a = node(QStringLiteral("A"));
    a->setTag(QString());
    QVERIFY(a->tagIs(u""));
    QVERIFY(!a->tagIs(u" "));
    a->setTag(QStringLiteral("Thema"));
    QVERIFY(a->tagIs(u"Thema"));
    QVERIFY(!a->tagIs(u"thema"));
    QVERIFY(!a->tagIs(u"Thema "));
    QVERIFY(!a->tagIs(u"The"));
    QCOMPARE(m_nodes->indexOf(a).data(TreeNodes::TagRole), QVariant(QStringLiteral("Thema")));
    QVERIFY(!node(QStringLiteral("B"))->tagIs(u"Thema")); // the tag belongs to one node only
}

void TstTreeNodes::rootFullPathAndChildren()
{
    QVERIFY(m_nodes->add(QStringLiteral("A1"), tvwChild, QStringLiteral("A11"), QStringLiteral("Tief")));
    TreeNode *a = node(QStringLiteral("A"));
    TreeNode *a1 = node(QStringLiteral("A1"));
    TreeNode *a11 = node(QStringLiteral("A11"));
    TreeNode *b = node(QStringLiteral("B"));

    QCOMPARE(a->root(), a);
    QCOMPARE(b->root(), b);
    QCOMPARE(a1->root(), a);
    QCOMPARE(a11->root(), a);

    QCOMPARE(b->fullPath(), QStringLiteral("Beta"));
    QCOMPARE(a1->fullPath(), QStringLiteral("Alpha\\Eins"));
    QCOMPARE(a11->fullPath(), QStringLiteral("Alpha\\Eins\\Tief"));
    a->setText(QStringLiteral("C:"));
    QCOMPARE(a11->fullPath(), QStringLiteral("C:\\Eins\\Tief")); // built from the current texts

    QCOMPARE(a->children(), 2); // direct children only
    QCOMPARE(a1->children(), 1);
    QCOMPARE(a11->children(), 0);
    QCOMPARE(b->children(), 0);
}

void TstTreeNodes::modelShowsTextAndNamedRoles()
{
    const QHash<int, QByteArray> names = m_nodes->roleNames();
    QCOMPARE(names.value(TreeNodes::KeyRole), QByteArray("key"));
    QCOMPARE(names.value(TreeNodes::TagRole), QByteArray("tag"));
    QCOMPARE(names.value(TreeNodes::ImageRole), QByteArray("image"));
    QCOMPARE(names.value(TreeNodes::PathRole), QByteArray("path"));
    QCOMPARE(names.value(Qt::DisplayRole), QByteArray("display"));

    TreeNode *a1 = node(QStringLiteral("A1"));
    a1->setTag(QStringLiteral("up"));
    a1->setImage(QStringLiteral("hilfe"));
    a1->setPath(QByteArrayLiteral("/tmp/\xff"));
    const QModelIndex index = m_nodes->indexOf(a1);
    QCOMPARE(index.data(Qt::DisplayRole).toString(), QStringLiteral("Eins"));
    QCOMPARE(index.data(TreeNodes::KeyRole).toString(), QStringLiteral("A1"));
    QCOMPARE(index.data(TreeNodes::TagRole).toString(), QStringLiteral("up"));
    QCOMPARE(index.data(TreeNodes::ImageRole).toString(), QStringLiteral("hilfe"));
    QCOMPARE(index.data(TreeNodes::PathRole).toByteArray(), QByteArrayLiteral("/tmp/\xff"));

    // a change of the node is a change of the model, and an edit in the model changes the node
    QSignalSpy changed(m_nodes.get(), &QAbstractItemModel::dataChanged);
    a1->setText(QStringLiteral("Anders"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(index.data(Qt::DisplayRole).toString(), QStringLiteral("Anders"));
    QVERIFY(m_nodes->setData(index, QStringLiteral("Bearbeitet"), Qt::EditRole));
    QCOMPARE(a1->text(), QStringLiteral("Bearbeitet"));
}

void TstTreeNodes::expandedChangesOnlyOnNodesWithChildren()
{
    QSignalSpy expanded(m_nodes.get(), &TreeNodes::nodeExpanded);
    QSignalSpy collapsed(m_nodes.get(), &TreeNodes::nodeCollapsed);
    TreeNode *a = node(QStringLiteral("A"));
    TreeNode *b = node(QStringLiteral("B"));

    b->setExpanded(true); // no children: stays closed
    QVERIFY(!b->isExpanded());
    a->setExpanded(true);
    a->setExpanded(true); // no change, no second signal
    QVERIFY(a->isExpanded());
    QCOMPARE(expanded.count(), 1);
    a->setExpanded(false);
    a->setExpanded(false);
    QVERIFY(!a->isExpanded());
    QCOMPARE(collapsed.count(), 1);
    QCOMPARE(expanded.count(), 1);
}

void TstTreeNodes::boldAndPictureRolesWithoutAView()
{
    TreeNode *a = m_nodes->item(QStringLiteral("A"));
    a->setImage(QStringLiteral("bild"));
    const QModelIndex index = m_nodes->indexOf(a);
    QVERIFY(!index.data(Qt::FontRole).isValid());
    QSignalSpy changed(m_nodes.get(), &QAbstractItemModel::dataChanged);
    a->setBold(true);
    QCOMPARE(changed.count(), 1);
    QVERIFY(index.data(Qt::FontRole).value<QFont>().bold());
    // no tree shows the collection, so there is no picture to give or to describe
    QVERIFY(!index.data(Qt::DecorationRole).isValid());
    QVERIFY(!index.data(Qt::AccessibleDescriptionRole).isValid());
    // the one column has no caption of its own
    QVERIFY(!m_nodes->headerData(0, Qt::Horizontal).isValid());
}

QTEST_GUILESS_MAIN(TstTreeNodes)
#include "tst_treenodes.moc"
