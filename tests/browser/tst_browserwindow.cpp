// SPDX-License-Identifier: MIT
#include "form1.h"

#include "browserwindowfixture.h"
#include "columnheaders.h"
#include "directoryscan.h"
#include "drivelistbox.h"
#include "heldfilesystem.h"
#include "imagelist.h"
#include "paths.h"
#include "queuedinput.h"
#include "rootedfilesystem.h"
#include "scratchnames.h"
#include "slowfilesystem.h"
#include "sortedlistbox.h"
#include "twips.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

using namespace dorvane;
using namespace std::chrono_literals;

namespace {

// the scratch drive's names are plain ASCII, the same as text on every system
bool setModified(const QByteArray &path, const QDateTime &when)
{
    QFile file(QString::fromUtf8(path));
    return file.open(QIODevice::ReadWrite) && file.setFileTime(when, QFileDevice::FileModificationTime);
}

const QString noApplication = QStringLiteral("Mit dieser Datei ist keine Anwendung verknüpft.");

} // namespace

// The drive, as the window sees it:
//   ReadMe.TXT (1234 bytes), autoexec.bat
//   Leer/      note.txt, Foo, foo, caf\xe9.txt, "my file.tar.gz" (no subdirectories; foo only where the
//              file system tells case apart, caf\xe9.txt only where it holds names that are not UTF-8)
//   Programme/ Beta/, Alpha/ (holds deep.txt), b.txt, A.txt
//   Windows/   System32/, Fonts/, win.ini
// so the root's nodes are LEER (VLEER2), PROGRAMME (VPROGRAMME3) and WINDOWS (VWINDOWS4).
class TstBrowserWindow : public QObject, public BrowserWindowFixture {
    Q_OBJECT

public:
    // why the drive is not ready
    enum NotReady { RootMissing, EnumerationFails };
    Q_ENUM(NotReady)
    // where the two clicks of a double-click land: on the file or on the empty space just below it
    enum Clicks { BothOnTheFile, BothBesideIt, SecondSlipsOff };
    Q_ENUM(Clicks)

private:
    QStringList windowState() const;

private Q_SLOTS:
    void init();
    void cleanup();

    void windowHasItsDesignedControls();
    void controlSitsWhereDesigned_data();
    void controlSitsWhereDesigned();
    void driveRootIsLoaded();
    void keyHoldsTheNameAsItIs_data();
    void keyHoldsTheNameAsItIs();
    void fileDateFollowsTheLocaleWithYearAndSeconds_data();
    void fileDateFollowsTheLocaleWithYearAndSeconds();
    void driveThatIsNotReadyShowsTheDriveNodeAlone_data();
    void driveThatIsNotReadyShowsTheDriveNodeAlone();
    void unreadableAttributesListAnEntryAsDirectory();
    void rootBeyondCapacityIsCutButNumbered();
    void firstClickAddsSubdirectoriesAndSelectsTheLast();
    void secondClickOnlyListsAgain();
    void clickOnTheDriveNodeListsTheRoot();
    void clickOnDirectoryWithoutSubdirectoriesAddsNothing();
    void keyCounterRunsAcrossBranches();
    void takenKeyMovesToTheNextFreeNumber();
    void directoryRemovedAfterTheFillListsNothing();
    void toolbarButtonSelectsTheView_data();
    void toolbarButtonSelectsTheView();
    void expandAndCollapseSwapFolderPictures();
    void driveChangeByKeyStartsAfresh();
    void doubleClickOpensTheExactFile_data();
    void doubleClickOpensTheExactFile();
    void fileInSlashRootOpensInSlash();
    void doubleClickOnEmptyAreaOpensNothing();
    void doubleClickOffTheFileOpensNothing_data();
    void doubleClickOffTheFileOpensNothing();
    void returnOpensTheSelectedFile();
    void openerResultDecidesTheMessage_data();
    void openerResultDecidesTheMessage();
    void unreadableDateOrSizeLeavesItsColumnEmpty_data();
    void unreadableDateOrSizeLeavesItsColumnEmpty();
    void randomNamesKeepTheirOwnBytes();
    void stalledCallFailsAndTheRestFailAtOnce_data();
    void stalledCallFailsAndTheRestFailAtOnce();
    void slowCallGivesTheCompleteResult_data();
    void slowCallGivesTheCompleteResult();
    void nameThatCouldLieShowsVisibleMarks_data();
    void nameThatCouldLieShowsVisibleMarks();
    void lookAlikeNamesStayTwoEntries();
    void driveNodeShowsItsMountPointReadably();
    void inputDuringTheReadIsHandledAfterItInOrder();
    void rootPastBothCountLimitsEndsTheReadEarly();
};

void TstBrowserWindow::init()
{
    ScratchTree &t = newDrive();
    QVERIFY(t.isValid());
    QVERIFY(t.file("ReadMe.TXT", 1234));
    QVERIFY(t.file("autoexec.bat"));
    QVERIFY(t.dir("Leer"));
    for (const char *name : { "Leer/note.txt", "Leer/Foo", "Leer/my file.tar.gz" })
        QVERIFY(t.file(name));
    if (scratchTellsCaseApart())
        QVERIFY(t.file("Leer/foo"));
    if (scratchHoldsNonUtf8Names())
        QVERIFY(t.file("Leer/caf\xe9.txt"));
    QVERIFY(t.dir("Programme"));
    QVERIFY(t.dir("Programme/Beta"));
    QVERIFY(t.dir("Programme/Alpha"));
    QVERIFY(t.file("Programme/Alpha/deep.txt"));
    QVERIFY(t.file("Programme/b.txt"));
    QVERIFY(t.file("Programme/A.txt"));
    QVERIFY(t.dir("Windows"));
    QVERIFY(t.dir("Windows/System32"));
    QVERIFY(t.dir("Windows/Fonts"));
    QVERIFY(t.file("Windows/win.ini"));
}

void TstBrowserWindow::cleanup()
{
    closeWindow();
    QLocale::setDefault(QLocale::system());
}

// Every node (key, text, tag) and every list item (text, date, size, path), and the form's variables.
QStringList TstBrowserWindow::windowState() const
{
    QStringList state;
    for (int i = 1; i <= tree()->Nodes()->count(); ++i) {
        const TreeNode *n = tree()->Nodes()->item(i);
        state.append(n->key() + '|' + n->text() + '|' + n->tag().value_or(QStringLiteral("-")) + '|'
            + QString::fromUtf8(n->path()));
    }
    ListItems *items = m_form->ListView1->listItems();
    for (int i = 1; i <= items->count(); ++i) {
        const ListItem *it = items->item(i);
        state.append(
            it->text() + '|' + it->subItem(1) + '|' + it->subItem(2) + '|' + QString::fromUtf8(it->path()));
    }
    state.append(QString::number(m_form->keyCounter) + '|' + (m_form->nodX ? m_form->nodX->key() : QString())
        + '|' + QString::fromUtf8(m_form->selectedPath));
    return state;
}

void TstBrowserWindow::windowHasItsDesignedControls()
{
    openWindow();
    Form1 &f = *m_form;
    QCOMPARE(f.objectName(), QStringLiteral("Form1"));
    QCOMPARE(f.windowTitle(),
        QStringLiteral("TreeView/ListView Control zur Darstellung von Verzeichnis/Dateistrukturen"));
    // fixed size, no minimise or maximise button
    QCOMPARE(f.geometry(), QRect(px(1395), px(1515), px(11160), px(9495)));
    QCOMPARE(f.minimumSize(), f.maximumSize());
    QVERIFY(!(f.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(f.windowFlags() & Qt::WindowCloseButtonHint);

    for (QWidget *w : std::initializer_list<QWidget *> { f.TreeView1, f.ListView1, f.Drive1 }) {
        QCOMPARE(w->font().families().value(0), QStringLiteral("Verdana"));
        QCOMPARE(w->font().pointSizeF(), 8.25);
        QCOMPARE(w->font().bold(), w == f.Drive1);
    }

    QCOMPARE(f.ImageList1->keys(),
        (QStringList { "geschlossen", "offen", "datei", "FDD", "HDD", "NetzHDD", "view_4", "view_3", "view_1",
            "view_2" }));
    QCOMPARE(f.ImageList1->imageSize(), QSize(16, 16));
    QCOMPARE(f.ImageList2->keys(), QStringList { "datei" });
    QCOMPARE(f.ImageList2->imageSize(), QSize(32, 32));
    QCOMPARE(f.findChild<ImageList *>("ImageList1"), f.ImageList1);
    QCOMPARE(f.findChild<ImageList *>("ImageList2"), f.ImageList2);

    // the three columns of the report view
    ColumnHeaders *headers = f.ListView1->columnHeaders();
    QCOMPARE(headers->count(), 3);
    const struct {
        const char *text;
        int twips;
    } columns[] = { { "Dateiname", 2800 }, { "Datum", 2000 }, { "Größe", 1200 } };
    f.ListView1->setView(ListView::lvwReport);
    auto *report = qobject_cast<QTreeView *>(f.ListView1->currentView());
    QVERIFY(report);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(headers->item(i + 1).text, QString::fromUtf8(columns[i].text));
        QCOMPARE(
            report->model()->headerData(i, Qt::Horizontal).toString(), QString::fromUtf8(columns[i].text));
        QCOMPARE(report->header()->sectionSize(i), px(columns[i].twips));
    }

    // four picture buttons from the top down, without text
    Toolbar *bar = f.Toolbar1;
    QCOMPARE(bar->count(), 4);
    int lastTop = -1;
    for (int i = 1; i <= 4; ++i) {
        QCOMPARE(bar->key(i), QStringLiteral("listprop%1").arg(i));
        QToolButton *button = bar->button(i);
        QVERIFY(button->text().isEmpty() && button->toolTip().isEmpty());
        QVERIFY(!button->icon().isNull());
        QVERIFY(button->geometry().top() > lastTop);
        QVERIFY(bar->rect().contains(button->geometry()));
        lastTop = button->geometry().top();
    }

    // the sorted list is never shown, whatever is asked of it
    QVERIFY(!f.List1->isVisible());
    f.List1->show();
    QVERIFY(!f.List1->isVisible());

    // tab order: tree, drive list, file list, toolbar
    f.TreeView1->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.TreeView1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.Drive1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.ListView1->currentView()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(f.Toolbar1->isAncestorOf(QApplication::focusWidget()));
}

void TstBrowserWindow::controlSitsWhereDesigned_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    QTest::newRow("Drive1") << "Drive1" << QRect(120, 80, 4335, 315);
    QTest::newRow("TreeView1") << "TreeView1" << QRect(120, 480, 4335, 8895);
    QTest::newRow("ListView1") << "ListView1" << QRect(4560, 75, 6135, 9300);
    // docked at the right edge over the full client height
    QTest::newRow("Toolbar1") << "Toolbar1" << QRect(11160 - 420, 0, 420, 9495);
}

void TstBrowserWindow::controlSitsWhereDesigned()
{
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    openWindow();
    QWidget *control = m_form->findChild<QWidget *>(name);
    QVERIFY(control);
    QVERIFY(control->isVisible());
    QCOMPARE(control->geometry(), QRect(px(twips.x()), px(twips.y()), px(twips.width()), px(twips.height())));
}

void TstBrowserWindow::driveRootIsLoaded()
{
    const QDateTime when(QDate(2021, 3, 14), QTime(15, 9, 26));
    QVERIFY(setModified(onDrive("ReadMe.TXT"), when));
    openWindow();
    Form1 &f = *m_form;

    // the tree has the focus; nothing is selected or open
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.TreeView1));
    QCOMPARE(f.property("MousePointer").toInt(), int(Form1::DefaultPointer));
    QCOMPARE(f.selectedPath, QByteArray());
    QCOMPARE(tree()->selectedItem(), nullptr);

    TreeNode *drive = driveNode();
    QVERIFY(drive);
    QCOMPARE(drive->key(), QStringLiteral("A 1"));
    QCOMPARE(drive->text(), QFile::decodeName(m_drive->path()));
    QCOMPARE(drive->image(), QStringLiteral("HDD"));
    QVERIFY(drive->tagIs(u"Laufwerk"));
    QVERIFY(drive->isBold());
    QVERIFY(!drive->isExpanded());
    QCOMPARE(drive->path(), m_drive->path());

    QCOMPARE(tree()->Nodes()->count(), 4);
    QCOMPARE(childKeys(drive), (QStringList { "VLEER2", "VPROGRAMME3", "VWINDOWS4" }));
    QCOMPARE(childTexts(drive), (QStringList { "LEER", "PROGRAMME", "WINDOWS" }));
    for (const TreeNode *dir : drive->childNodes()) {
        QCOMPARE(dir->image(), QStringLiteral("geschlossen"));
        QVERIFY(dir->tagIs(u"Verzeichnis"));
        QVERIFY(!dir->isBold());
        QCOMPARE(dir->children(), 0);
    }
    QCOMPARE(node("VPROGRAMME3")->path(), onDrive("Programme"));
    QCOMPARE(node("VPROGRAMME3")->fullPath(), QFile::decodeName(m_drive->path()) + "\\PROGRAMME");
    QCOMPARE(f.keyCounter, 4);
    QCOMPARE(f.nodX, node("VWINDOWS4"));

    QCOMPARE(listTexts(), (QStringList { "autoexec.bat", "readme.txt" }));
    ListItem *readme = listItem("readme.txt");
    QCOMPARE(readme->path(), onDrive("ReadMe.TXT"));
    QCOMPARE(readme->iconKey(), QStringLiteral("datei"));
    QCOMPARE(readme->smallIconKey(), QStringLiteral("datei"));
    // the locale's date with a four-digit year, the time with seconds, the whole byte count
    QVERIFY2(readme->subItem(1).contains("2021") && readme->subItem(1).contains(":09:26"),
        qPrintable(readme->subItem(1)));
    QCOMPARE(readme->subItem(2), QStringLiteral("1234"));
    QCOMPARE(listItem("autoexec.bat")->subItem(2), QStringLiteral("0"));
}

void TstBrowserWindow::keyHoldsTheNameAsItIs_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("key");
    QTest::newRow("percent and digit") << QByteArray("50%1") << "V50%12";
    QTest::newRow("placeholder of the number") << QByteArray("%2 rabatt") << "V%2 RABATT2";
    QTest::newRow("localised placeholder") << QByteArray("%L1") << "V%L12";
}

void TstBrowserWindow::keyHoldsTheNameAsItIs()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, key);
    QVERIFY(newDrive().dir(name));
    openWindow();
    QCOMPARE(childKeys(driveNode()), QStringList { key });
    QCOMPARE(m_form->keyCounter, 2);
}

void TstBrowserWindow::fileDateFollowsTheLocaleWithYearAndSeconds_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany)
                           << QStringLiteral("14.03.2021 15:09:26");
    // the seconds take the separator of the minutes
    QTest::newRow("fi_FI") << QLocale(QLocale::Finnish, QLocale::Finland)
                           << QStringLiteral("14.3.2021 15.09.26");
    // minutes without a leading zero
    QTest::newRow("yo_NG") << QLocale(QLocale::Yoruba, QLocale::Nigeria)
                           << QStringLiteral("14/3/2021 15:9:26");
}

void TstBrowserWindow::fileDateFollowsTheLocaleWithYearAndSeconds()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QVERIFY(setModified(onDrive("ReadMe.TXT"), QDateTime(QDate(2021, 3, 14), QTime(15, 9, 26))));
    QLocale::setDefault(locale);
    openWindow();
    QCOMPARE(listItem("readme.txt")->subItem(1), text);
}

void TstBrowserWindow::driveThatIsNotReadyShowsTheDriveNodeAlone_data()
{
    QTest::addColumn<NotReady>("why");
    QTest::newRow("drive root missing") << RootMissing;
    QTest::newRow("enumeration fails") << EnumerationFails;
}

void TstBrowserWindow::driveThatIsNotReadyShowsTheDriveNodeAlone()
{
    QFETCH(NotReady, why);
    switch (why) {
    case RootMissing:
        m_drives.list = { { QFile::decodeName(m_drive->pathOf("gone")), QString() } };
        break;
    case EnumerationFails:
        m_fs.failFirst = true;
        break;
    }
    openWindow();
    QCOMPARE(tree()->Nodes()->count(), 1);
    QCOMPARE(driveNode()->key(), QStringLiteral("A 1"));
    QCOMPARE(driveNode()->image(), QStringLiteral("HDD"));
    QVERIFY(driveNode()->tagIs(u"Laufwerk"));
    QCOMPARE(m_form->nodX, driveNode());
    QCOMPARE(m_form->keyCounter, 1);
    QCOMPARE(m_form->ListView1->listItems()->count(), 0);
}

void TstBrowserWindow::unreadableAttributesListAnEntryAsDirectory()
{
    m_fs.failAttributesOf.insert(onDrive("autoexec.bat"));
    openWindow();
    QCOMPARE(childTexts(driveNode()), (QStringList { "AUTOEXEC.BAT", "LEER", "PROGRAMME", "WINDOWS" }));
    QVERIFY(node("VAUTOEXEC.BAT2")->tagIs(u"Verzeichnis"));
    QCOMPARE(listTexts(), QStringList { "readme.txt" });
}

void TstBrowserWindow::rootBeyondCapacityIsCutButNumbered()
{
    QVERIFY(newDrive().dirs("d", 200));
    QVERIFY(m_drive->files("f", 2005));
    openWindow();
    // 151 directories stored; the other 49 and the closing empty name still count
    QCOMPARE(driveNode()->children(), 151);
    QCOMPARE(m_form->keyCounter, 1 + 201);
    QCOMPARE(m_form->ListView1->listItems()->count(), 2001);

    // a click goes on numbering where the loading stopped
    TreeNode *first = driveNode()->childNodes().front();
    QVERIFY(m_drive->dir(first->path().mid(m_drive->path().size() + 1) + "/x"));
    clickNode(first->key());
    QCOMPARE(childKeys(first), QStringList { "VX203" });
}

void TstBrowserWindow::firstClickAddsSubdirectoriesAndSelectsTheLast()
{
    openWindow();
    int pointerWhileReading = -1;
    bool drawingWhileReading = true;
    m_fs.onFirst = [&] {
        pointerWhileReading = m_form->property("MousePointer").toInt();
        drawingWhileReading = m_form->updatesEnabled();
    };
    clickNode("VPROGRAMME3");

    TreeNode *programme = node("VPROGRAMME3");
    QCOMPARE(m_form->selectedPath, onDrive("Programme"));
    QCOMPARE(childKeys(programme), (QStringList { "VALPHA5", "VBETA6" }));
    QCOMPARE(childTexts(programme), (QStringList { "ALPHA", "BETA" }));
    for (const TreeNode *child : programme->childNodes()) {
        QCOMPARE(child->image(), QStringLiteral("geschlossen"));
        QVERIFY(child->tagIs(u"Verzeichnis"));
    }
    QCOMPARE(node("VALPHA5")->path(), onDrive("Programme/Alpha"));
    QCOMPARE(m_form->keyCounter, 6);
    // the last child is selected, which opens the clicked node with its open folder
    QCOMPARE(tree()->selectedItem(), node("VBETA6"));
    QCOMPARE(m_form->nodX, node("VBETA6"));
    QVERIFY(programme->isExpanded());
    QCOMPARE(programme->image(), QStringLiteral("offen"));
    QCOMPARE(listTexts(), (QStringList { "a.txt", "b.txt" }));
    QCOMPARE(listItem("a.txt")->path(), onDrive("Programme/A.txt"));
    QVERIFY(!listItem("a.txt")->subItem(1).isEmpty());
    QCOMPARE(listItem("a.txt")->subItem(2), QStringLiteral("0"));
    // hourglass and frozen drawing while reading; arrow and drawing afterwards
    QCOMPARE(pointerWhileReading, int(Form1::HourglassPointer));
    QVERIFY(!drawingWhileReading);
    QCOMPARE(m_form->property("MousePointer").toInt(), int(Form1::ArrowPointer));
    QVERIFY(m_form->updatesEnabled());
}

void TstBrowserWindow::secondClickOnlyListsAgain()
{
    openWindow();
    clickNode("VPROGRAMME3");
    QVERIFY(m_drive->file("Programme/new.txt"));
    QVERIFY(m_drive->dir("Programme/Gamma")); // not reflected: the children exist already
    const int nodes = tree()->Nodes()->count();
    int reads = 0;
    m_fs.onFirst = [&] { ++reads; };

    clickNode("VPROGRAMME3");
    QCOMPARE(reads, 1); // the directory is read again on every click
    QCOMPARE(tree()->Nodes()->count(), nodes);
    QCOMPARE(m_form->keyCounter, 6);
    QCOMPARE(tree()->selectedItem(), node("VPROGRAMME3")); // the user's click; the handler selects nothing
    QCOMPARE(m_form->nodX, node("VBETA6"));
    QCOMPARE(listTexts(), (QStringList { "a.txt", "b.txt", "new.txt" }));
    QCOMPARE(m_form->property("MousePointer").toInt(), int(Form1::ArrowPointer));
}

void TstBrowserWindow::clickOnTheDriveNodeListsTheRoot()
{
    openWindow();
    clickNode("VPROGRAMME3");
    clickNode("A 1");
    QCOMPARE(m_form->selectedPath, m_drive->path());
    QCOMPARE(childKeys(driveNode()), (QStringList { "VLEER2", "VPROGRAMME3", "VWINDOWS4" }));
    QCOMPARE(m_form->keyCounter, 6);
    QCOMPARE(listTexts(), (QStringList { "autoexec.bat", "readme.txt" }));
    QCOMPARE(listItem("readme.txt")->subItem(2), QStringLiteral("1234"));
}

void TstBrowserWindow::clickOnDirectoryWithoutSubdirectoriesAddsNothing()
{
    openWindow();
    clickNode("VLEER2");
    clickNode("VLEER2");
    TreeNode *leer = node("VLEER2");
    QCOMPARE(leer->children(), 0);
    QCOMPARE(tree()->Nodes()->count(), 4);
    QCOMPARE(m_form->keyCounter, 4);
    QCOMPARE(tree()->selectedItem(), leer);
    QVERIFY(!leer->isExpanded());
    QCOMPARE(leer->image(), QStringLiteral("geschlossen"));
    QCOMPARE(m_form->selectedPath, onDrive("Leer"));
    QStringList texts { "foo", "my file.tar.gz", "note.txt" };
    if (scratchTellsCaseApart())
        texts.insert(1, "foo");
    if (scratchHoldsNonUtf8Names())
        texts.prepend("caf\uFFFD.txt");
    QCOMPARE(listTexts(), texts);
}

void TstBrowserWindow::keyCounterRunsAcrossBranches()
{
    openWindow();
    clickNode("VPROGRAMME3");
    clickNode("VWINDOWS4");
    clickNode("VLEER2");
    clickNode("VALPHA5");
    QCOMPARE(childKeys(node("VPROGRAMME3")), (QStringList { "VALPHA5", "VBETA6" }));
    QCOMPARE(childKeys(node("VWINDOWS4")), (QStringList { "VFONTS7", "VSYSTEM328" }));
    QCOMPARE(node("VALPHA5")->children(), 0);
    QCOMPARE(listTexts(), QStringList { "deep.txt" });
    QCOMPARE(m_form->keyCounter, 8);
    // "." and ".." never became nodes anywhere
    for (int i = 1; i <= tree()->Nodes()->count(); ++i)
        QVERIFY(!tree()->Nodes()->item(i)->text().startsWith('.'));
}

void TstBrowserWindow::takenKeyMovesToTheNextFreeNumber()
{
    // A1 at number 2 makes VA12; in another branch A reaches number 12 and would make VA12 again
    QVERIFY(newDrive().dir("A1"));
    QVERIFY(m_drive->dir("Z"));
    QVERIFY(m_drive->dirs("Z/", 8)); // Z/0 ... Z/7, numbers 4 to 11
    QVERIFY(m_drive->dir("Z/A"));
    openWindow();
    QCOMPARE(childKeys(driveNode()), (QStringList { "VA12", "VZ3" }));

    clickNode("VZ3");
    TreeNode *z = node("VZ3");
    QCOMPARE(childTexts(z), (QStringList { "0", "1", "2", "3", "4", "5", "6", "7", "A" }));
    QCOMPARE(childKeys(z).last(), QStringLiteral("VA13"));
    QCOMPARE(m_form->keyCounter, 13);
    QCOMPARE(node("VA13")->path(), m_drive->pathOf("Z/A"));
    QVERIFY(node("VA13")->tagIs(u"Verzeichnis"));
    QCOMPARE(node("VA12")->parent(), driveNode());
    QCOMPARE(tree()->selectedItem(), node("VA13"));
}

void TstBrowserWindow::directoryRemovedAfterTheFillListsNothing()
{
    openWindow();
    clickNode("VPROGRAMME3");
    QVERIFY(QFile::remove(QString::fromUtf8(m_drive->pathOf("Programme/Alpha/deep.txt"))));
    QVERIFY(QDir().rmdir(QString::fromUtf8(m_drive->pathOf("Programme/Alpha"))));
    const int nodes = tree()->Nodes()->count();

    clickNode("VALPHA5");
    QCOMPARE(m_form->selectedPath, onDrive("Programme/Alpha"));
    QCOMPARE(tree()->Nodes()->count(), nodes);
    QCOMPARE(m_form->ListView1->listItems()->count(), 0);
    QCOMPARE(m_form->keyCounter, 6);
    QCOMPARE(m_form->property("MousePointer").toInt(), int(Form1::ArrowPointer));
    QVERIFY(m_form->updatesEnabled());
}

void TstBrowserWindow::toolbarButtonSelectsTheView_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("view");
    QTest::newRow("listprop1: large icons") << 1 << int(ListView::lvwIcon);
    QTest::newRow("listprop2: small icons") << 2 << int(ListView::lvwSmallIcon);
    QTest::newRow("listprop3: list") << 3 << int(ListView::lvwList);
    QTest::newRow("listprop4: report") << 4 << int(ListView::lvwReport);
}

void TstBrowserWindow::toolbarButtonSelectsTheView()
{
    QFETCH(int, button);
    QFETCH(int, view);
    openWindow();
    ListView *list = m_form->ListView1;
    QCOMPARE(m_form->Toolbar1->checked(), list->view() + 1);
    list->setSelectedItem(listItem("readme.txt"));

    // from every other view, and again from the same one
    for (int from = 1; from <= 4; ++from) {
        clickToolbarButton(from);
        clickToolbarButton(button);
        QCOMPARE(list->property("View").toInt(), view);
        QCOMPARE(m_form->Toolbar1->checked(), button);
        QCOMPARE(listTexts(), (QStringList { "autoexec.bat", "readme.txt" }));
        QCOMPARE(list->selectedItem(), listItem("readme.txt"));
    }
    // the view outlasts a refill of the list
    clickNode("VPROGRAMME3");
    QCOMPARE(list->view(), view);
}

void TstBrowserWindow::expandAndCollapseSwapFolderPictures()
{
    openWindow();
    TreeNode *drive = driveNode();
    clickBox(drive);
    QVERIFY(drive->isExpanded());
    QCOMPARE(drive->image(), QStringLiteral("HDD"));

    clickNode("VPROGRAMME3");
    TreeNode *programme = node("VPROGRAMME3");
    QCOMPARE(programme->image(), QStringLiteral("offen"));
    clickBox(programme);
    QVERIFY(!programme->isExpanded());
    QCOMPARE(programme->image(), QStringLiteral("geschlossen"));
    clickBox(programme);
    QCOMPARE(programme->image(), QStringLiteral("offen"));

    // the drive node keeps its picture; a descendant keeps the one it had
    clickBox(drive);
    QVERIFY(!drive->isExpanded());
    QCOMPARE(drive->image(), QStringLiteral("HDD"));
    QCOMPARE(programme->image(), QStringLiteral("offen"));
    clickBox(drive);
    QCOMPARE(drive->image(), QStringLiteral("HDD"));
}

void TstBrowserWindow::driveChangeByKeyStartsAfresh()
{
    ScratchTree second;
    QVERIFY(second.dir("Daten"));
    QVERIFY(second.file("Liste.CSV"));
    m_drives.list.append({ QFile::decodeName(second.path()), QStringLiteral("Stick") });
    openWindow();
    QCOMPARE(m_form->Drive1->currentText(), QFile::decodeName(m_drive->path()));
    QCOMPARE(m_form->Drive1->itemText(1), QFile::decodeName(second.path()) + " [Stick]");

    clickNode("VPROGRAMME3");
    clickToolbarButton(2);
    QVERIFY(node("VPROGRAMME3")->isExpanded());
    m_form->Drive1->setFocus();
    QTest::keyClick(m_form->Drive1, Qt::Key_Down);

    QCOMPARE(tree()->Nodes()->count(), 2);
    QCOMPARE(driveNode()->key(), QStringLiteral("A 1"));
    QCOMPARE(driveNode()->text(), QFile::decodeName(second.path()));
    QCOMPARE(driveNode()->image(), QStringLiteral("HDD"));
    QCOMPARE(childKeys(driveNode()), QStringList { "VDATEN2" });
    QCOMPARE(node("VDATEN2")->image(), QStringLiteral("geschlossen"));
    QCOMPARE(m_form->keyCounter, 2);
    QCOMPARE(m_form->selectedPath, QByteArray());
    QCOMPARE(listTexts(), QStringList { "liste.csv" });
    QCOMPARE(m_form->ListView1->view(), 1);
    QVERIFY(m_form->updatesEnabled());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(tree()));

    // the file is looked for in the new root, not in the directory clicked before
    doubleClickItem("liste.csv");
    QCOMPARE(m_opener.calls.size(), 1);
    QCOMPARE(m_opener.calls[0].path, second.pathOf("Liste.CSV"));
    QCOMPARE(m_opener.calls[0].directory, second.path());

    // the last entry has nothing below it; going back up reloads the first drive
    m_form->Drive1->setFocus();
    QTest::keyClick(m_form->Drive1, Qt::Key_Down);
    QCOMPARE(driveNode()->text(), QFile::decodeName(second.path()));
    QTest::keyClick(m_form->Drive1, Qt::Key_Up);
    QCOMPARE(driveNode()->text(), QFile::decodeName(m_drive->path()));
    QCOMPARE(m_form->keyCounter, 4);
}

void TstBrowserWindow::doubleClickOpensTheExactFile_data()
{
    QTest::addColumn<QStringList>("clicks"); // node keys clicked first
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("occurrence");
    QTest::addColumn<QByteArray>("file"); // on the drive
    QTest::addColumn<QByteArray>("directory");

    QTest::newRow("root file before any click")
        << QStringList {} << "readme.txt" << 0 << QByteArray("ReadMe.TXT") << QByteArray();
    QTest::newRow("root file after a click on the drive")
        << QStringList { "A 1" } << "readme.txt" << 0 << QByteArray("ReadMe.TXT") << QByteArray();
    QTest::newRow("file in a subdirectory") << QStringList { "VPROGRAMME3" } << "a.txt" << 0
                                            << QByteArray("Programme/A.txt") << QByteArray("Programme");
    QTest::newRow("two levels down") << QStringList { "VPROGRAMME3", "VALPHA5" } << "deep.txt" << 0
                                     << QByteArray("Programme/Alpha/deep.txt")
                                     << QByteArray("Programme/Alpha");
    QTest::newRow("Foo") << QStringList { "VLEER2" } << "foo" << 0 << QByteArray("Leer/Foo")
                         << QByteArray("Leer");
    QTest::newRow("foo") << QStringList { "VLEER2" } << "foo" << 1 << QByteArray("Leer/foo")
                         << QByteArray("Leer");
    QTest::newRow("name not UTF-8") << QStringList { "VLEER2" } << "caf\uFFFD.txt" << 0
                                    << QByteArray("Leer/caf\xe9.txt") << QByteArray("Leer");
    QTest::newRow("blanks and dots") << QStringList { "VLEER2" } << "my file.tar.gz" << 0
                                     << QByteArray("Leer/my file.tar.gz") << QByteArray("Leer");
}

void TstBrowserWindow::doubleClickOpensTheExactFile()
{
    QFETCH(QStringList, clicks);
    QFETCH(QString, item);
    QFETCH(int, occurrence);
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, directory);
    if (occurrence > 0 && !scratchTellsCaseApart())
        QSKIP("this file system takes names that differ only in case for one name");
    if (QString::fromUtf8(file).toUtf8() != file && !scratchHoldsNonUtf8Names())
        QSKIP("this file system holds no name that is not UTF-8");
    openWindow();
    for (const QString &key : std::as_const(clicks))
        clickNode(key);
    doubleClickItem(item, occurrence);
    QCOMPARE(m_opener.calls.size(), 1);
    QCOMPARE(m_opener.calls[0].path, onDrive(file));
    QCOMPARE(m_opener.calls[0].directory, onDrive(directory));
    QVERIFY(m_dialogs.calls.isEmpty());
}

void TstBrowserWindow::fileInSlashRootOpensInSlash()
{
    if (pathSeparator() != '/')
        QSKIP("a drive at \"/\" is a POSIX file system's");
    RootedFileSystem rooted(m_drive->path());
    m_drives.list = { { QStringLiteral("/"), QString() } };
    openWindow({ &rooted, &m_drives, &m_dialogs, &m_opener });
    QCOMPARE(driveNode()->text(), QStringLiteral("/"));
    QCOMPARE(node("VPROGRAMME3")->path(), QByteArray("/Programme"));

    doubleClickItem("readme.txt");
    clickNode("A 1");
    doubleClickItem("readme.txt");
    clickNode("VPROGRAMME3");
    doubleClickItem("b.txt");
    QCOMPARE(m_opener.calls.size(), 3);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(m_opener.calls[i].path, QByteArray("/ReadMe.TXT"));
        QCOMPARE(m_opener.calls[i].directory, QByteArray("/"));
    }
    QCOMPARE(m_opener.calls[2].path, QByteArray("/Programme/b.txt"));
    QCOMPARE(m_opener.calls[2].directory, QByteArray("/Programme"));
}

void TstBrowserWindow::doubleClickOnEmptyAreaOpensNothing()
{
    openWindow();
    ListView *list = m_form->ListView1;
    for (int view : { 3, 0 }) {
        list->setView(view);
        // a selected item does not make the empty area open it
        QWidget *viewport = list->currentView()->viewport();
        const QPoint empty = viewport->rect().bottomRight() - QPoint(5, 5);
        QCOMPARE(list->itemAt(empty), nullptr);
        list->setSelectedItem(listItem("readme.txt"));
        doubleClick(viewport, empty);
    }
    // an empty list
    clickNode("VPROGRAMME3");
    clickNode("VBETA6");
    QCOMPARE(list->listItems()->count(), 0);
    doubleClick(list->currentView()->viewport(), QPoint(20, 20));
    QVERIFY(m_opener.calls.isEmpty());
    QVERIFY(m_dialogs.calls.isEmpty());
}

void TstBrowserWindow::doubleClickOffTheFileOpensNothing_data()
{
    QTest::addColumn<int>("button"); // the toolbar button of the view
    QTest::addColumn<Clicks>("clicks");
    const char *views[] = { "large icons", "small icons", "list", "report" };
    for (int button = 1; button <= 4; ++button) {
        QTest::addRow("%s: both clicks on the file", views[button - 1]) << button << BothOnTheFile;
        QTest::addRow("%s: both beside it", views[button - 1]) << button << BothBesideIt;
        // the first click selects the file; the second, a few pixels off, still makes a double-click
        QTest::addRow("%s: the second slips off it", views[button - 1]) << button << SecondSlipsOff;
    }
}

void TstBrowserWindow::doubleClickOffTheFileOpensNothing()
{
    QFETCH(int, button);
    QFETCH(Clicks, clicks);
    openWindow();
    clickToolbarButton(button);
    ListView *list = m_form->ListView1;
    ListItem *file = listItem("readme.txt");
    QVERIFY(file);
    QTRY_VERIFY(!list->itemRect(file).isEmpty());
    QWidget *viewport = list->currentView()->viewport();
    const QRect rect = list->itemRect(file);
    // a point on the file by its lower edge, and one just below it: the last file has nothing there
    const QPoint on(rect.center().x(), rect.bottom() - 1);
    const QPoint beside(rect.center().x(), rect.bottom() + 3);
    QCOMPARE(list->itemAt(on), file);
    QCOMPARE(list->itemAt(beside), nullptr);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, rect.center()); // the file was selected before
    QCOMPARE(list->selectedItem(), file);

    const QPoint first = clicks == BothBesideIt ? beside : on;
    const QPoint second = clicks == BothOnTheFile ? on : beside;
    QTest::mousePress(viewport, Qt::LeftButton, {}, first);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, first);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, second);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, second);
    if (clicks == BothOnTheFile) {
        QCOMPARE(m_opener.calls.size(), 1);
        QCOMPARE(m_opener.calls[0].path, onDrive("ReadMe.TXT"));
    } else {
        QVERIFY(m_opener.calls.isEmpty());
    }
    QVERIFY(m_dialogs.calls.isEmpty());
}

void TstBrowserWindow::returnOpensTheSelectedFile()
{
    openWindow();
    clickNode("VPROGRAMME3");
    ListView *list = m_form->ListView1;
    QAbstractItemView *shown = list->currentView();
    QTest::mouseClick(shown->viewport(), Qt::LeftButton, {}, list->itemRect(listItem("b.txt")).center());
    QCOMPARE(list->selectedItem(), listItem("b.txt"));
    QVERIFY(m_opener.calls.isEmpty());
    QTest::keyClick(shown, Qt::Key_Return);
    QCOMPARE(m_opener.calls.size(), 1);
    QCOMPARE(m_opener.calls[0].path, onDrive("Programme/b.txt"));
    QCOMPARE(m_opener.calls[0].directory, onDrive("Programme"));
}

void TstBrowserWindow::openerResultDecidesTheMessage_data()
{
    QTest::addColumn<ShellOpener::Result>("result");
    QTest::addColumn<bool>("message");
    QTest::newRow("no application") << ShellOpener::NoAssociation << true;
    QTest::newRow("started") << ShellOpener::Started << false;
    QTest::newRow("file not found") << ShellOpener::FileNotFound << false;
    QTest::newRow("access denied") << ShellOpener::AccessDenied << false;
}

void TstBrowserWindow::openerResultDecidesTheMessage()
{
    QFETCH(ShellOpener::Result, result);
    QFETCH(bool, message);
    m_opener.result = result;
    openWindow();
    for (int time = 1; time <= 2; ++time) {
        doubleClickItem("autoexec.bat");
        QCOMPARE(m_opener.calls.size(), time);
        // one box per double-click, with the information icon and the program's title
        QCOMPARE(m_dialogs.calls.size(), message ? time : 0);
        if (message) {
            const ScriptedDialogs::Call &box = m_dialogs.calls.last();
            QCOMPARE(box.kind, ScriptedDialogs::Call::Message);
            QCOMPARE(box.prompt, noApplication);
            QCOMPARE(box.buttons, int(Dialogs::Information));
            QCOMPARE(box.title, QString());
        }
    }
}

void TstBrowserWindow::unreadableDateOrSizeLeavesItsColumnEmpty_data()
{
    QTest::addColumn<QString>("clickKey"); // "" for the root as loaded
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("failDate");
    QTest::addColumn<bool>("failSize");
    QTest::newRow("root: date") << QString() << QByteArray("ReadMe.TXT") << true << false;
    QTest::newRow("root: size") << QString() << QByteArray("ReadMe.TXT") << false << true;
    QTest::newRow("root: both") << QString() << QByteArray("ReadMe.TXT") << true << true;
    QTest::newRow("click: date") << "VPROGRAMME3" << QByteArray("Programme/b.txt") << true << false;
    QTest::newRow("click: size") << "VPROGRAMME3" << QByteArray("Programme/b.txt") << false << true;
}

void TstBrowserWindow::unreadableDateOrSizeLeavesItsColumnEmpty()
{
    QFETCH(QString, clickKey);
    QFETCH(QByteArray, file);
    QFETCH(bool, failDate);
    QFETCH(bool, failSize);
    if (failDate)
        m_fs.failDateTimeOf.insert(onDrive(file));
    if (failSize)
        m_fs.failLengthOf.insert(onDrive(file));
    openWindow();
    if (!clickKey.isEmpty())
        clickNode(clickKey);

    const QString label = QFile::decodeName(file.mid(file.lastIndexOf('/') + 1)).toLower();
    ListItem *item = listItem(label);
    QVERIFY(item);
    QCOMPARE(item->subItem(1).isEmpty(), failDate);
    QCOMPARE(item->subItem(2).isEmpty(), failSize);
    // the other files keep both columns
    ListItems *items = m_form->ListView1->listItems();
    QCOMPARE(items->count(), 2);
    for (int i = 1; i <= items->count(); ++i) {
        if (items->item(i) != item)
            QVERIFY(!items->item(i)->subItem(1).isEmpty() && !items->item(i)->subItem(2).isEmpty());
    }
}

void TstBrowserWindow::stalledCallFailsAndTheRestFailAtOnce_data()
{
    // Programme holds Beta/, Alpha/ (with deep.txt), b.txt and A.txt.
    QTest::addColumn<HeldFileSystem::Call>("call");
    QTest::addColumn<QByteArray>("heldPath"); // below the drive
    QTest::newRow("the directory cannot be opened") << HeldFileSystem::Call::First << QByteArray("Programme");
    QTest::newRow("the next entry") << HeldFileSystem::Call::Next << QByteArray();
    QTest::newRow("an entry's attributes")
        << HeldFileSystem::Call::Attributes << QByteArray("Programme/b.txt");
    QTest::newRow("a file's date and size")
        << HeldFileSystem::Call::FileInfo << QByteArray("Programme/b.txt");
}

// A call that does not come back within the bound counts as failed; every later call of the click
// fails at once, without reaching the file system; the thread left behind changes nothing when it
// comes back, and the next click reads the directory as usual.
void TstBrowserWindow::stalledCallFailsAndTheRestFailAtOnce()
{
    QFETCH(HeldFileSystem::Call, call);
    QFETCH(QByteArray, heldPath);

    // an entry of Programme as the window labels it, with the directories or with the files
    const std::shared_ptr<FileSystem> realSystem = makeSystemFileSystem();
    FileSystem &real = *realSystem;
    const auto classify = [&](const DirEntry &e, QStringList &dirs, QStringList &files) {
        const bool isDir = *real.attributes(onDrive("Programme/" + e.name)) & attrDirectory;
        (isDir ? dirs : files)
            .append(isDir ? QString::fromUtf8(e.name).toUpper() : QString::fromUtf8(e.name).toLower());
    };

    // what the enumeration returns before b.txt: only that much is classified
    QStringList dirsBefore, filesBefore;
    for (std::optional<DirEntry> e = real.first(onDrive("Programme"), DirectoryScan::attributeMask);
         e && !e->isEnd(); e = real.next()) {
        if (e->name == "b.txt")
            break;
        if (e->name != "." && e->name != "..")
            classify(*e, dirsBefore, filesBefore);
    }

    // a held next() comes right after the first entry: only that one is classified
    QStringList firstDirs, firstFiles;
    if (std::optional<DirEntry> e = real.first(onDrive("Programme"), DirectoryScan::attributeMask);
        e && !e->isEnd() && e->name != "." && e->name != "..")
        classify(*e, firstDirs, firstFiles);

    HeldFileSystem fs;
    // short enough for a test, long enough that no call that is not held reaches it
    openWindow({ &fs, &m_drives, &m_dialogs, &m_opener, 500ms });
    fs.hold(call, heldPath.isEmpty() ? QByteArray() : onDrive(heldPath));
    clickNode("VPROGRAMME3");

    // the handler returned while the call is still held
    QVERIFY(fs.isHolding());
    QCOMPARE(fs.callsWhileHolding(), 0);
    TreeNode *programme = node("VPROGRAMME3");
    switch (call) {
    case HeldFileSystem::Call::First:
        // as a directory that cannot be read
        QCOMPARE(programme->children(), 0);
        QCOMPARE(listTexts(), QStringList());
        break;
    case HeldFileSystem::Call::Next:
        // the entries end with the first one
        QCOMPARE(childTexts(programme), firstDirs);
        QCOMPARE(listTexts(), firstFiles);
        break;
    case HeldFileSystem::Call::Attributes: {
        // b.txt counts as a directory; the entries after it are not read
        QStringList dirs = dirsBefore + QStringList { "B.TXT" };
        std::sort(dirs.begin(), dirs.end());
        std::sort(filesBefore.begin(), filesBefore.end());
        QCOMPARE(childTexts(programme), dirs);
        QCOMPARE(listTexts(), filesBefore);
        break;
    }
    default:
        // every directory and file is there; a.txt was asked before b.txt, which has empty columns
        QCOMPARE(childTexts(programme), (QStringList { "ALPHA", "BETA" }));
        QCOMPARE(listTexts(), (QStringList { "a.txt", "b.txt" }));
        QVERIFY(!listItem("a.txt")->subItem(1).isEmpty());
        QCOMPARE(listItem("a.txt")->subItem(2), QStringLiteral("0"));
        QCOMPARE(listItem("b.txt")->subItem(1), QString());
        QCOMPARE(listItem("b.txt")->subItem(2), QString());
        break;
    }
    QCOMPARE(m_form->property("MousePointer").toInt(), int(Form1::ArrowPointer));
    QVERIFY(m_form->updatesEnabled());

    const QStringList before = windowState();
    fs.release();
    QTRY_VERIFY(fs.heldCallReturned());
    QTRY_COMPARE(fs.callsUnderWay(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(windowState(), before);

    // the file system answers again: the next click lists every file with its date and size
    clickNode("VPROGRAMME3");
    QCOMPARE(listTexts(), (QStringList { "a.txt", "b.txt" }));
    QCOMPARE(listItem("b.txt")->subItem(2), QStringLiteral("0"));
    QVERIFY(!listItem("b.txt")->subItem(1).isEmpty());
}

void TstBrowserWindow::slowCallGivesTheCompleteResult_data()
{
    QTest::addColumn<SlowFileSystem::Call>("call");
    QTest::addColumn<QByteArray>("slowPath"); // below the drive; empty for the first call of its kind
    QTest::newRow("reading the directory") << SlowFileSystem::Call::Next << QByteArray();
    QTest::newRow("a file's date") << SlowFileSystem::Call::FileDateTime << QByteArray("Programme/b.txt");
}

// A far mount that takes 3 s for one call, within the bound, and then answers: nothing is lost.
void TstBrowserWindow::slowCallGivesTheCompleteResult()
{
    QFETCH(SlowFileSystem::Call, call);
    QFETCH(QByteArray, slowPath);

    openWindow();
    clickNode("VPROGRAMME3");
    const QStringList expected = windowState();
    m_form.reset();

    SlowFileSystem fs;
    openWindow({ &fs, &m_drives, &m_dialogs, &m_opener });
    fs.slowCall = call;
    fs.slowPath = slowPath.isEmpty() ? QByteArray() : onDrive(slowPath);
    clickNode("VPROGRAMME3");
    // the slow call was made and waited its time, and the click still got every answer
    QVERIFY(fs.slowCallWaited());
    QCOMPARE(windowState(), expected);
    QCOMPARE(listTexts(), (QStringList { "a.txt", "b.txt" }));
    QVERIFY(!listItem("b.txt")->subItem(1).isEmpty());
}

void TstBrowserWindow::nameThatCouldLieShowsVisibleMarks_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("directory");
    QTest::addColumn<QString>("label");
    // "evil\u202Etxt.sh" would draw as "evilhs.txt"
    QTest::newRow("right-to-left override in a file")
        << QByteArray("evil\xe2\x80\xaetxt.sh") << false << QStringLiteral("evil\\u202Etxt.sh");
    QTest::newRow("right-to-left override in a directory") << QByteArray("Gut\xe2\x80\xae"
                                                                         "FDP.exe")
                                                           << true << QStringLiteral("GUT\\u202EFDP.EXE");
    QTest::newRow("isolate in a directory") << QByteArray("ab\xe2\x81\xa7"
                                                          "cd")
                                            << true << QStringLiteral("AB\\u2067CD");
    QTest::newRow("newline") << QByteArray("first\nsecond.txt") << false
                             << QStringLiteral("first\\u000Asecond.txt");
    QTest::newRow("tab in a directory") << QByteArray("A\tb") << true << QStringLiteral("A\\u0009B");
    QTest::newRow("escape sequence") << QByteArray("x\x1b[31mred") << false
                                     << QStringLiteral("x\\u001B[31mred");
}

// The label shows what is there; the tree, all four views of the list and the opener still go by the
// name's own bytes.
void TstBrowserWindow::nameThatCouldLieShowsVisibleMarks()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, directory);
    QFETCH(QString, label);
    if (std::any_of(name.cbegin(), name.cend(), [](char c) { return uchar(c) < 0x20; })
        && !scratchHoldsControlCharacters())
        QSKIP("this file system holds no name with a control character");
    ScratchTree &drive = newDrive();
    QVERIFY(directory ? drive.dir(name) && drive.file(name + "/inner.txt") : drive.file(name));
    openWindow();

    if (directory) {
        QCOMPARE(childTexts(driveNode()), QStringList { label });
        TreeNode *dir = driveNode()->childNodes().front();
        QCOMPARE(tree()->Nodes()->indexOf(dir).data(Qt::DisplayRole).toString(), label);
        QCOMPARE(dir->path(), onDrive(name));
        clickNode(dir->key());
        QCOMPARE(m_form->selectedPath, onDrive(name));
        doubleClickItem("inner.txt");
        QCOMPARE(m_opener.calls.size(), 1);
        QCOMPARE(m_opener.calls[0].path, onDrive(name + "/inner.txt"));
        return;
    }
    ListView *list = m_form->ListView1;
    ListItem *item = listItem(label);
    QVERIFY(item);
    for (int button = 1; button <= 4; ++button) {
        clickToolbarButton(button);
        QCOMPARE(list->currentView()->model()->data(list->listItems()->indexOf(item)).toString(), label);
    }
    doubleClickItem(label);
    QCOMPARE(m_opener.calls.size(), 1);
    QCOMPARE(m_opener.calls[0].path, onDrive(name));
}

// "café" composed (NFC) and decomposed (NFD): two names, two entries, each opening its own file.
void TstBrowserWindow::lookAlikeNamesStayTwoEntries()
{
    const QByteArray composed("caf\xc3\xa9.txt");
    const QByteArray decomposed("cafe\xcc\x81.txt");
    ScratchTree &drive = newDrive();
    QVERIFY(drive.file(composed) && drive.file(decomposed));
    QVERIFY(drive.dir("Caf\xc3\xa9") && drive.dir("Cafe\xcc\x81"));
    openWindow();

    QStringList dirs = childTexts(driveNode());
    std::sort(dirs.begin(), dirs.end());
    QCOMPARE(dirs, (QStringList { QStringLiteral("CAFE\u0301"), QStringLiteral("CAF\u00C9") }));
    QSet<QByteArray> dirPaths;
    for (const TreeNode *child : driveNode()->childNodes())
        dirPaths.insert(child->path());
    QCOMPARE(dirPaths, (QSet<QByteArray> { onDrive("Caf\xc3\xa9"), onDrive("Cafe\xcc\x81") }));

    QCOMPARE(listTexts().size(), 2);
    for (const QByteArray &name : { composed, decomposed }) {
        m_opener.calls.clear();
        doubleClickItem(QString::fromUtf8(name));
        QCOMPARE(m_opener.calls.size(), 1);
        QCOMPARE(m_opener.calls[0].path, onDrive(name));
    }
}

// A volume mounted at a name that could lie: the drive node shows the marks, the calls use the bytes.
void TstBrowserWindow::driveNodeShowsItsMountPointReadably()
{
    const QByteArray mount = m_drive->pathOf("usb\xe2\x80\xae"
                                             "kcits");
    QVERIFY(m_drive->dir(mount.mid(m_drive->path().size() + 1)));
    QVERIFY(m_drive->file(mount.mid(m_drive->path().size() + 1) + "/x.txt"));
    m_drives.list = { { QString::fromUtf8(mount), QString(), mount } };
    openWindow();
    QCOMPARE(driveNode()->text(),
        QString::fromUtf8(m_drive->path()) + QLatin1Char(pathSeparator()) + QStringLiteral("usb\\u202Ekcits"));
    QCOMPARE(driveNode()->path(), mount);
    QCOMPARE(listTexts(), QStringList { "x.txt" });
    doubleClickItem("x.txt");
    QCOMPARE(m_opener.calls.size(), 1);
    QCOMPARE(m_opener.calls[0].path, joinPath(mount, "x.txt"));
}

// Keys and a click that the user gives while a directory is read wait until the click's handler has
// returned, and are then handled in their order; the window's own event loop runs meanwhile.
void TstBrowserWindow::inputDuringTheReadIsHandledAfterItInOrder()
{
    openWindow();
    QSemaphore queued;
    // the reading thread waits until the window's thread has queued the input
    bool waited = false;
    m_fs.onFirst = [&] {
        if (!std::exchange(waited, true))
            queued.tryAcquire(1, 10000);
    };
    bool queuedWhileReading = false;
    QTimer::singleShot(0, m_form.get(), [&] {
        queuedWhileReading = m_form->mousePointer() == Form1::HourglassPointer;
        QueuedInput::keyClick(m_form.get(), Qt::Key_Down);
        QueuedInput::keyClick(m_form.get(), Qt::Key_Up);
        // the drive node's row stays where it is when the read adds children below it
        const QRect drive = tree()->labelRect(driveNode());
        QueuedInput::mouseClick(m_form.get(), tree()->viewport()->mapTo(m_form.get(), drive.center()));
        queued.release();
    });

    // what arrives, and whether the click's handler had returned by then
    struct Arrival {
        int what; // a key, or 0 for a mouse press
        bool afterHandler;
    };
    QList<Arrival> arrivals;
    bool handlerReturned = false;
    struct Recorder : QObject {
        std::function<void(QEvent *)> record;
        bool eventFilter(QObject *, QEvent *event) override
        {
            record(event);
            return false;
        }
    } recorder;
    recorder.record = [&](QEvent *event) {
        if (event->type() == QEvent::KeyPress)
            arrivals.append({ static_cast<QKeyEvent *>(event)->key(), handlerReturned });
        else if (event->type() == QEvent::MouseButtonPress)
            arrivals.append({ 0, handlerReturned });
    };

    showNode(node("VPROGRAMME3"));
    const QRect programme = tree()->labelRect(node("VPROGRAMME3"));
    QVERIFY(!programme.isEmpty());
    tree()->installEventFilter(&recorder);
    tree()->viewport()->installEventFilter(&recorder);
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, programme.center());
    handlerReturned = true;
    QVERIFY(queuedWhileReading);
    QCOMPARE(childKeys(node("VPROGRAMME3")), (QStringList { "VALPHA5", "VBETA6" }));
    // the press of QTest's own click came first, on the spot
    QCOMPARE(arrivals.size(), 1);

    QTRY_COMPARE(arrivals.size(), 4);
    QCOMPARE(arrivals[1].what, int(Qt::Key_Down));
    QCOMPARE(arrivals[2].what, int(Qt::Key_Up));
    QCOMPARE(arrivals[3].what, 0);
    for (qsizetype i = 1; i < arrivals.size(); ++i)
        QVERIFY(arrivals[i].afterHandler);
    // the queued click ran its own handler, after the first one
    QTRY_COMPARE(m_form->selectedPath, m_drive->path());
    tree()->removeEventFilter(&recorder);
    tree()->viewport()->removeEventFilter(&recorder);
}

// A root with more directories and files than both counts can hold: the read ends early, and the
// tree, the keys and the list are what a read to the end gives.
void TstBrowserWindow::rootPastBothCountLimitsEndsTheReadEarly()
{
    ScratchTree big;
    // names with a letter after the number, so that no two keys can meet
    for (int i = 0; i < 32800; ++i)
        QVERIFY(big.dir("d" + QByteArray::number(i) + "x"));
    for (int i = 0; i < 33000; ++i)
        QVERIFY(big.file("F" + QByteArray::number(i) + "x"));
    m_drives.list = { { QFile::decodeName(big.path()), QString() } };

    // the reference: the whole directory read with plain queries, first names of each kind kept
    const std::shared_ptr<FileSystem> realSystem = makeSystemFileSystem();
    FileSystem &real = *realSystem;
    QByteArrayList dirs, files;
    int entries = 0;
    for (std::optional<DirEntry> e = real.first(big.path(), DirectoryScan::attributeMask); e && !e->isEnd();
         e = real.next()) {
        ++entries;
        if (e->name == "." || e->name == "..")
            continue;
        (*real.attributes(big.pathOf(e->name)) & attrDirectory ? dirs : files).append(e->name);
    }
    QCOMPARE(dirs.size(), 32800);
    QList<ScanName> dirNames, fileNames;
    for (const QByteArray &name : dirs.first(151))
        dirNames.append({ QString::fromUtf8(name).toUpper(), name });
    for (const QByteArray &name : files.first(2001))
        fileNames.append({ QString::fromUtf8(name).toLower(), name });
    SortedListBox sorter;
    DirectoryScan::sortPass(sorter, dirNames);
    DirectoryScan::sortPass(sorter, fileNames);

    openWindow();
    // 151 directory nodes numbered from 2; every counted directory past them moved keyCounter on
    QStringList keys;
    for (qsizetype i = 0; i < dirNames.size(); ++i)
        keys.append('V' + dirNames[i].label + QString::number(i + 2));
    QCOMPARE(childKeys(driveNode()), keys);
    QCOMPARE(m_form->keyCounter, 1 + 32767);
    QStringList texts;
    for (const ScanName &file : std::as_const(fileNames))
        texts.append(file.label);
    QCOMPARE(listTexts(), texts);
    QCOMPARE(m_form->List1->listCount(), 2001);
    // the read stopped before the end of the directory
    QVERIFY(m_fs.nextCalls < entries);
    m_form.reset();
}

// Names of any bytes but "/" and NUL: every directory becomes a node with its own real path, every
// file an item, and a double-click on each item opens exactly that file.
void TstBrowserWindow::randomNamesKeepTheirOwnBytes()
{
    if (!scratchHoldsNonUtf8Names())
        QSKIP("this file system holds no name that is not UTF-8, and these names are any bytes");
    ScratchTree &drive = newDrive();
    QVERIFY(drive.isValid());
    QVERIFY(drive.dir("Wild"));
    QRandomGenerator random(20261222);
    auto randomName = [&random] {
        QByteArray name;
        const int length = 1 + random.bounded(40);
        while (name.size() < length) {
            const char c = char(1 + random.bounded(255));
            if (c != '/')
                name += c;
        }
        return name;
    };
    QSet<QByteArray> files;
    QSet<QByteArray> dirs;
    while (dirs.size() < 12) {
        const QByteArray name = randomName();
        if (name != "." && name != ".." && !dirs.contains(name) && drive.dir("Wild/" + name))
            dirs.insert(name);
    }
    while (files.size() < 80) {
        const QByteArray name = randomName();
        if (name != "." && name != ".." && !dirs.contains(name) && !files.contains(name)
            && drive.file("Wild/" + name))
            files.insert(name);
    }
    openWindow();
    clickNode(QStringLiteral("VWILD2"));

    const QByteArray wild = drive.pathOf("Wild");
    TreeNode *wildNode = node(QStringLiteral("VWILD2"));
    QSet<QByteArray> nodePaths;
    for (const TreeNode *child : wildNode->childNodes())
        nodePaths.insert(child->path());
    QSet<QByteArray> expectedDirs;
    for (const QByteArray &name : std::as_const(dirs))
        expectedDirs.insert(wild + '/' + name);
    QCOMPARE(nodePaths, expectedDirs);

    ListView *list = m_form->ListView1;
    ListItems *items = list->listItems();
    QCOMPARE(items->count(), int(files.size()));
    QSet<QByteArray> opened;
    for (int i = 1; i <= items->count(); ++i) {
        ListItem *item = items->item(i);
        const qsizetype before = m_opener.calls.size();
        doubleClickItem(*m_form, item);
        QCOMPARE(m_opener.calls.size(), before + 1);
        QCOMPARE(m_opener.calls.last().path, item->path());
        QCOMPARE(m_opener.calls.last().directory, wild);
        opened.insert(m_opener.calls.last().path);
    }
    QSet<QByteArray> expectedFiles;
    for (const QByteArray &name : std::as_const(files))
        expectedFiles.insert(wild + '/' + name);
    QCOMPARE(opened, expectedFiles);
    QVERIFY(m_dialogs.calls.isEmpty());
}

QTEST_MAIN(TstBrowserWindow)
#include "tst_browserwindow.moc"
