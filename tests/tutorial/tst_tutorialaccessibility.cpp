// SPDX-License-Identifier: MIT
#include "label.h"
#include "optionbuttonarray.h"
#include "textbox.h"
#include "tutorialwindowfixture.h"

#include <QAccessible>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>

using namespace quillet;

// What a screen reader gets of the tutorial window, read through Qt's accessibility interfaces, the
// ones the AT-SPI bridge passes on.
class TstTutorialAccessibility : public QObject, public TutorialWindowFixture {
    Q_OBJECT

private:
    // Every interface below the window, depth first, as a screen reader walks it.
    QList<QAccessibleInterface *> walk() const;
    QAccessibleInterface *found(QObject *control) const; // the control's interface, met on the walk
    QAccessibleInterface *treeItem(const QString &text) const; // a row of the tree by its label

private Q_SLOTS:
    void init();
    void cleanup();

    void windowIsAFrameNamedByItsCaption();
    void controlsHaveTheirNamesAndRoles_data();
    void controlsHaveTheirNamesAndRoles();
    void optionButtonsAreRadioButtonsOfTheirPanel();
    void treeItemsTellTheirPictureLevelAndBold();
};

void TstTutorialAccessibility::init()
{
    openWindow();
}

void TstTutorialAccessibility::cleanup()
{
    closeWindow();
}

QList<QAccessibleInterface *> TstTutorialAccessibility::walk() const
{
    QList<QAccessibleInterface *> all;
    QList<QAccessibleInterface *> todo { QAccessible::queryAccessibleInterface(m_form.get()) };
    while (!todo.isEmpty()) {
        QAccessibleInterface *iface = todo.takeFirst();
        if (!iface)
            continue;
        all << iface;
        for (int i = 0; i < iface->childCount(); ++i)
            todo << iface->child(i);
    }
    return all;
}

QAccessibleInterface *TstTutorialAccessibility::found(QObject *control) const
{
    for (QAccessibleInterface *iface : walk())
        if (iface->object() == control)
            return iface;
    return nullptr;
}

QAccessibleInterface *TstTutorialAccessibility::treeItem(const QString &text) const
{
    QAccessibleInterface *tree = found(m_form->TreeView1);
    if (!tree)
        return nullptr;
    for (int i = 0; i < tree->childCount(); ++i) {
        QAccessibleInterface *item = tree->child(i);
        if (item && item->role() == QAccessible::TreeItem && item->text(QAccessible::Name) == text)
            return item;
    }
    return nullptr;
}

void TstTutorialAccessibility::windowIsAFrameNamedByItsCaption()
{
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(m_form.get());
    QVERIFY(window);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Ostelion Tip"));
}

void TstTutorialAccessibility::controlsHaveTheirNamesAndRoles_data()
{
    QTest::addColumn<QString>("control"); // object name
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");
    QTest::newRow("tree") << "TreeView1" << QAccessible::Tree << "Themenbaum";
    QTest::newRow("text") << "Text1" << QAccessible::EditableText << "Erklärung";
    QTest::newRow("button") << "Command1" << QAccessible::Button << "Optionen zum Erstellen neuer Einträge";
    QTest::newRow("Style panel") << "Frame1(0)" << QAccessible::Grouping << "Beipiele : Style";
    QTest::newRow("LineStyle panel") << "Frame1(1)" << QAccessible::Grouping << "Beipiele : LineStyle";
    QTest::newRow("LabelEdit panel") << "Frame1(2)" << QAccessible::Grouping << "Beipiele : LabelEdit";
    QTest::newRow("SingleSel panel") << "Frame1(3)" << QAccessible::Grouping << "Beipiele : SingleSel";
    QTest::newRow("HideSelection panel")
        << "Frame1(4)" << QAccessible::Grouping << "Beipiele : HideSelection";
    QTest::newRow("HotTracking panel") << "Frame1(5)" << QAccessible::Grouping << "Beipiele : HotTracking";
    QTest::newRow("picture panel") << "Frame1(6)" << QAccessible::Grouping
                                   << "Beipiele : Symbol der Untereinträge";
    QTest::newRow("Info panel") << "Frame1(7)" << QAccessible::Grouping << "Info";
    QTest::newRow("Info label") << "Label1" << QAccessible::StaticText
                                << "TreeView Control Beschreibung der Funktionen Februar 1999";
}

void TstTutorialAccessibility::controlsHaveTheirNamesAndRoles()
{
    QFETCH(QString, control);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);
    auto *widget = m_form->findChild<QWidget *>(control);
    QVERIFY(widget);
    QAccessibleInterface *iface = found(widget);
    QVERIFY2(iface, "met on the walk from the window");
    QCOMPARE(iface->role(), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
}

void TstTutorialAccessibility::optionButtonsAreRadioButtonsOfTheirPanel()
{
    // in the order of their panels, Frame1(0) to Frame1(6)
    const OptionButtonArray *arrays[] = { m_form->Option1, m_form->Option2, m_form->Option3, m_form->Option5,
        m_form->Option4, m_form->Option6, m_form->Option7 };
    for (int panel = 0; panel < int(std::size(arrays)); ++panel) {
        const OptionButtonArray *array = arrays[panel];
        for (int i = array->lBound(); i <= array->uBound(); ++i) {
            QRadioButton *button = array->item(i);
            QAccessibleInterface *iface = found(button);
            QVERIFY2(iface, qPrintable(button->objectName()));
            QCOMPARE(iface->role(), QAccessible::RadioButton);
            QCOMPARE(iface->text(QAccessible::Name), button->text());
            QCOMPARE(iface->parent()->object(), m_form->Frame1.item(panel));
            QCOMPARE(bool(iface->state().checked), i == array->value());
        }
    }
}

void TstTutorialAccessibility::treeItemsTellTheirPictureLevelAndBold()
{
    TreeNodes *nodes = m_form->TreeView1->Nodes();
    QAccessibleInterface *about = treeItem(QStringLiteral("Stand der Dinge"));
    QVERIFY(about);
    QCOMPARE(about->text(QAccessible::Description), QStringLiteral("Ordner geschlossen, Ebene 1"));

    TreeNode *root = nodes->item(QStringLiteral("OBERBEGRIFF"));
    root->setExpanded(true);
    nodes->item(QStringLiteral("THEMA01"))->setExpanded(true);
    QAccessibleInterface *heading = nullptr;
    QTRY_VERIFY(heading = treeItem(QStringLiteral("Das TreeView Control")));
    QCOMPARE(heading->text(QAccessible::Description), QStringLiteral("Ordner offen, Ebene 1"));
    QCOMPARE(bool(heading->state().expanded), true);
    // the bold heading: the model behind the items gives its font
    QVERIFY(nodes->indexOf(root).data(Qt::FontRole).value<QFont>().bold());
    QVERIFY(!nodes->indexOf(nodes->item(QStringLiteral("ABOUT"))).data(Qt::FontRole).isValid());

    QAccessibleInterface *style = treeItem(QStringLiteral("Style"));
    QVERIFY(style);
    QCOMPARE(style->text(QAccessible::Description), QStringLiteral("Hilfe, Ebene 3"));
    // the picture demonstration reaches the screen reader: the sub-entries become text pages
    m_form->Option7->item(0)->click();
    QCOMPARE(treeItem(QStringLiteral("Style"))->text(QAccessible::Description),
        QStringLiteral("Textseite, Ebene 3"));
    // and so does a Style without pictures
    m_form->Option1->item(0)->click();
    QCOMPARE(m_form->TreeView1->treeStyle(), 0);
    QCOMPARE(treeItem(QStringLiteral("Style"))->text(QAccessible::Description), QStringLiteral("Ebene 3"));
}

QTEST_MAIN(TstTutorialAccessibility)
#include "tst_tutorialaccessibility.moc"
