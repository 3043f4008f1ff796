// SPDX-License-Identifier: MIT
#include "form1.h"

#include "accessibilityevents.h"
#include "browserwindowfixture.h"
#include "drivelistbox.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>

using namespace dorvane;

// What a screen reader finds in the browser window, through Qt's accessibility interfaces (the same
// ones the AT-SPI bridge serves).
// The drive: liesmich.txt (3 bytes); Docs/ brief.txt (10 bytes), notiz.txt (20 bytes).
class TstBrowserAccessibility : public QObject, public BrowserWindowFixture {
    Q_OBJECT

private:
    static QAccessibleInterface *of(QObject *object) { return QAccessible::queryAccessibleInterface(object); }
    // The interface of the file list that holds its items: the view in force.
    QAccessibleInterface *fileList() const;
    QStringList itemNames() const;

private Q_SLOTS:
    void init();
    void cleanup();

    void windowIsAFrameNamedByItsCaption();
    void everyControlHasItsGermanNameAndRole_data();
    void everyControlHasItsGermanNameAndRole();
    void driveListIsLabelled();
    void driveListIsHeardWithTheDriveItShows();
    void driveChosenIsHeardBeforeTheFocusMovesToTheTree();
    void toolbarButtonsAreToggleButtonsNamedByTheirView();
    void reportRowReadsNameDateAndSize();
    void pressActionSwitchesTheViewWithOneItemPerFile_data();
    void pressActionSwitchesTheViewWithOneItemPerFile();
};

void TstBrowserAccessibility::init()
{
    ScratchTree &t = newDrive();
    QVERIFY(t.isValid());
    QVERIFY(t.file("liesmich.txt", 3));
    QVERIFY(t.dir("Docs"));
    QVERIFY(t.file("Docs/brief.txt", 10));
    QVERIFY(t.file("Docs/notiz.txt", 20));
    openWindow();
}

void TstBrowserAccessibility::cleanup()
{
    closeWindow();
}

QAccessibleInterface *TstBrowserAccessibility::fileList() const
{
    QAccessibleInterface *control = of(m_form->ListView1);
    return control && control->childCount() == 1 ? control->child(0) : nullptr;
}

QStringList TstBrowserAccessibility::itemNames() const
{
    QStringList names;
    QAccessibleInterface *list = fileList();
    for (int i = 0; list && i < list->childCount(); ++i)
        names.append(list->child(i)->text(QAccessible::Name));
    return names;
}

void TstBrowserAccessibility::windowIsAFrameNamedByItsCaption()
{
    QAccessibleInterface *window = of(m_form.get());
    QVERIFY(window);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name),
        QStringLiteral("TreeView/ListView Control zur Darstellung von Verzeichnis/Dateistrukturen"));
    // every shown control is a child of the frame
    for (QWidget *control : std::initializer_list<QWidget *> {
             m_form->Drive1, m_form->TreeView1, m_form->ListView1, m_form->Toolbar1 }) {
        QAccessibleInterface *iface = of(control);
        QVERIFY(iface);
        QCOMPARE(iface->parent(), window);
        QVERIFY(window->indexOfChild(iface) >= 0);
        QVERIFY(!iface->state().invisible);
    }
}

void TstBrowserAccessibility::everyControlHasItsGermanNameAndRole_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");
    QTest::newRow("TreeView1") << "TreeView1" << QAccessible::Tree << "Verzeichnisbaum";
    QTest::newRow("ListView1") << "ListView1" << QAccessible::List << "Dateiliste";
    QTest::newRow("Toolbar1") << "Toolbar1" << QAccessible::ToolBar << "Ansicht";
}

void TstBrowserAccessibility::everyControlHasItsGermanNameAndRole()
{
    QFETCH(QString, control);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);
    QWidget *widget = m_form->findChild<QWidget *>(control);
    QVERIFY(widget);
    // the file list is heard where its focus is: in the view in force
    QAccessibleInterface *iface = widget == m_form->ListView1 ? fileList() : of(widget);
    QVERIFY(iface);
    QCOMPARE(iface->role(), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
}

void TstBrowserAccessibility::driveListIsLabelled()
{
    QAccessibleInterface *drive = of(m_form->Drive1);
    QCOMPARE(drive->role(), QAccessible::ComboBox);
    // its value is the drive shown; what it is for comes with it as its label
    QCOMPARE(drive->text(QAccessible::Value), m_form->Drive1->currentText());
    const auto labels = drive->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first().first->text(QAccessible::Name), QStringLiteral("Laufwerk"));
    QCOMPARE(m_form->Drive1->accessibleName(), QStringLiteral("Laufwerk"));
}

void TstBrowserAccessibility::driveListIsHeardWithTheDriveItShows()
{
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_form->TreeView1));
    AccessibilityEvents heard;
    QTest::keyClick(m_form->TreeView1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_form->Drive1));
    QTRY_COMPARE(heard.lastFocus().object, static_cast<QObject *>(m_form->Drive1));
    // what the list is for comes from its label; which drive it shows, from its description
    QCOMPARE(heard.lastFocus().description, m_form->Drive1->currentText());
    QVERIFY(!m_form->Drive1->currentText().isEmpty());
}

void TstBrowserAccessibility::driveChosenIsHeardBeforeTheFocusMovesToTheTree()
{
    ScratchTree second;
    QVERIFY(second.dir("Daten"));
    m_drives.list.append({ QFile::decodeName(second.path()), QStringLiteral("Stick") });
    m_form->Drive1->refresh();
    QTRY_COMPARE(m_form->Drive1->count(), 2);
    m_form->Drive1->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_form->Drive1));
    AccessibilityEvents heard;
    QTest::keyClick(m_form->Drive1, Qt::Key_Down);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_form->TreeView1));
    QCOMPARE(m_form->TreeView1->Nodes()->item(1)->text(), QFile::decodeName(second.path()));

    const QList<AccessibilityEvents::Heard> all = heard.all();
    const auto told = std::find_if(all.cbegin(), all.cend(), [this](const AccessibilityEvents::Heard &e) {
        return e.type == QAccessible::DescriptionChanged && e.object == m_form->Drive1;
    });
    QVERIFY2(told != all.cend(), "the list tells the drive chosen");
    QCOMPARE(told->description, QFile::decodeName(second.path()) + QStringLiteral(" [Stick]"));
    QVERIFY(told->state.focused);
    // while the list has the focus still: the tree's focus comes after it
    const auto treeFocus
        = std::find_if(all.cbegin(), all.cend(), [this](const AccessibilityEvents::Heard &e) {
              return e.type == QAccessible::Focus && e.object == m_form->TreeView1;
          });
    QVERIFY(treeFocus != all.cend());
    QVERIFY(told < treeFocus);
}

void TstBrowserAccessibility::toolbarButtonsAreToggleButtonsNamedByTheirView()
{
    QAccessibleInterface *bar = of(m_form->Toolbar1);
    QCOMPARE(bar->childCount(), 4);
    const char *names[]
        = { "Ansicht: Große Symbole", "Ansicht: Kleine Symbole", "Ansicht: Liste", "Ansicht: Details" };
    for (int i = 0; i < 4; ++i) {
        QAccessibleInterface *button = bar->child(i);
        QCOMPARE(button->object(), m_form->Toolbar1->button(i + 1));
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(button->text(QAccessible::Name), QString::fromUtf8(names[i]));
        QVERIFY(button->state().checkable);
        // the button of the view in force is the pressed one
        QCOMPARE(bool(button->state().checked), i == m_form->ListView1->view());
        QCOMPARE(
            button->actionInterface()->actionNames().value(0), QAccessibleActionInterface::pressAction());
    }
}

void TstBrowserAccessibility::reportRowReadsNameDateAndSize()
{
    m_form->ListView1->setView(ListView::lvwReport);
    ListItems *items = m_form->ListView1->listItems();
    QTRY_COMPARE(items->count(), 1);
    const ListItem *item = items->item(1);
    QVERIFY(!item->subItem(1).isEmpty());
    QCOMPARE(item->subItem(2), QStringLiteral("3"));
    QCOMPARE(itemNames(),
        QStringList { QStringLiteral("liesmich.txt, Datum: %1, Größe: 3").arg(item->subItem(1)) });
    QCOMPARE(fileList()->child(0)->role(), QAccessible::ListItem);
}

void TstBrowserAccessibility::pressActionSwitchesTheViewWithOneItemPerFile_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("Große Symbole") << 1;
    QTest::newRow("Kleine Symbole") << 2;
    QTest::newRow("Liste") << 3;
}

void TstBrowserAccessibility::pressActionSwitchesTheViewWithOneItemPerFile()
{
    QFETCH(int, button);
    // the files of Docs, chosen in the tree
    TreeView *tree = m_form->TreeView1;
    tree->setFocus();
    QTRY_VERIFY(tree->hasFocus());
    for (Qt::Key key : { Qt::Key_Down, Qt::Key_Right, Qt::Key_Down })
        QTest::keyClick(tree, key);
    QTRY_COMPARE(m_form->ListView1->listItems()->count(), 2);

    QAccessibleInterface *iface = of(m_form->Toolbar1->button(button));
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(m_form->ListView1->view(), button - 1);
    QVERIFY(iface->state().checked);
    QCOMPARE(m_form->Toolbar1->checked(), button);
    // two files, two items: no dates or sizes as items of their own
    QCOMPARE(fileList()->object(), m_form->ListView1->currentView());
    QCOMPARE(itemNames(), (QStringList { "brief.txt", "notiz.txt" }));
}

QTEST_MAIN(TstBrowserAccessibility)
#include "tst_browseraccessibility.moc"
