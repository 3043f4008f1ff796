// SPDX-License-Identifier: MIT
#include "form1.h"

#include "accessiblelabel.h"
#include "accessiblewindow.h"
#include "dialogs.h"
#include "directoryscan.h"
#include "directorywork.h"
#include "drivelistbox.h"
#include "filesystem.h"
#include "fonts.h"
#include "imagelist.h"
#include "listview.h"
#include "paths.h"
#include "readablename.h"
#include "redrawlock.h"
#include "shellopener.h"
#include "sortedlistbox.h"
#include "toolbar.h"
#include "treeview.h"
#include "twips.h"

#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QToolButton>

namespace dorvane {

namespace {

// the window's size in twips; the toolbar takes its full height at the right edge
constexpr int clientWidth = 11160;
constexpr int clientHeight = 9495;
constexpr int toolbarWidth = 420;

QFont formFont(bool bold = false)
{
    return verdanaFont(8.25, bold);
}

// the toolbar's buttons are numbered from 1, the list's views from 0, in the same order
int viewOfButton(int index)
{
    return index - 1;
}

int buttonOfView(int view)
{
    return view + 1;
}

// The name a directory's key is built from: its upper-cased name, without the marks of its label, as
// keys have always been.
QString keyName(const ScanName &dir)
{
    return QString::fromUtf8(dir.name).toUpper();
}

// the tags of the two kinds of node
const QString verzeichnis = QStringLiteral("Verzeichnis");
const QString laufwerk = QStringLiteral("Laufwerk");
// the pictures of ImageList1 the handlers set
const QString closedFolderImage = QStringLiteral("geschlossen");
const QString openFolderImage = QStringLiteral("offen");
const QString fileImage = QStringLiteral("datei");
const QString driveImage = QStringLiteral("HDD");
// the one kind of thing ShellOpenFile opens
const QString fileKind = QStringLiteral("Datei");

} // namespace

Form1::Form1()
    : Form1(Services {})
{
}

Form1::Form1(const Services &services, QWidget *parent)
    : QWidget(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_stallBound(services.stallBound)
    , m_workBound(services.workBound)
    , m_dialogs(services.dialogs)
    , m_opener(services.opener)
{
    if (services.fileSystem) {
        // the caller's own: shared with the directory work, never deleted here
        m_fs = std::shared_ptr<FileSystem>(services.fileSystem, [](FileSystem *) {});
    } else {
        m_newFileSystem = services.newFileSystem ? services.newFileSystem : makeSystemFileSystem;
        m_fs = m_newFileSystem();
    }
    if (!m_dialogs) {
        m_ownDialogs = std::make_unique<QtDialogs>(this);
        m_dialogs = m_ownDialogs.get();
    }
    if (!m_opener) {
        m_ownOpener = std::make_unique<ShellOpener>();
        m_opener = m_ownOpener.get();
    }
    // the drive list opens on the drive that holds the current directory, else on the first one
    createControls(services.drives);
    Form_Load();
}

Form1::~Form1() = default;

void Form1::setMousePointer(int pointer)
{
    m_mousePointer = pointer;
    if (pointer == HourglassPointer)
        setCursor(Qt::WaitCursor);
    else if (pointer == ArrowPointer)
        setCursor(Qt::ArrowCursor);
    else
        unsetCursor();
}

void Form1::createControls(DriveSource *drives)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(
        QStringLiteral("TreeView/ListView Control zur Darstellung von Verzeichnis/Dateistrukturen"));
    // a frame named by its caption for screen readers, and a German name for every control
    setAccessibleWindow(this);
    setFixedSize(px(clientWidth), px(clientHeight));
    // the client area's place on the screen, not the frame's
    setGeometry(twipsRect(1395, 1515, clientWidth, clientHeight));

    ImageList1 = new ImageList(QSize(16, 16), this);
    ImageList1->setObjectName(QStringLiteral("ImageList1"));
    const struct {
        const char *key;
        const char *file;
    } smallImages[] = { { "geschlossen", "geschlossen" }, { "offen", "offen" }, { "datei", "datei16" },
        { "FDD", "FDD" }, { "HDD", "HDD" }, { "NetzHDD", "NetzHDD" }, { "view_4", "view_4" },
        { "view_3", "view_3" }, { "view_1", "view_1" }, { "view_2", "view_2" } };
    for (const auto &image : smallImages)
        ImageList1->add(QString::fromLatin1(image.key),
            QStringLiteral(":/browser/%1.xpm").arg(QLatin1String(image.file)));
    // what a screen reader says for the pictures of the tree
    const char *const descriptions[][2]
        = { { "geschlossen", "Ordner geschlossen" }, { "offen", "Ordner offen" }, { "datei", "Datei" },
              { "FDD", "Diskettenlaufwerk" }, { "HDD", "Festplatte" }, { "NetzHDD", "Netzlaufwerk" } };
    for (const auto &description : descriptions)
        ImageList1->setDescription(QString::fromLatin1(description[0]), QString::fromUtf8(description[1]));
    ImageList2 = new ImageList(QSize(32, 32), this);
    ImageList2->setObjectName(QStringLiteral("ImageList2"));
    ImageList2->add(fileImage, QStringLiteral(":/browser/datei32.xpm"));

    TreeView1 = new TreeView(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setGeometry(twipsRect(120, 480, 4335, 8895));
    TreeView1->setFont(formFont());
    TreeView1->setImageList(ImageList1);
    TreeView1->setPathSeparator(QStringLiteral("\\"));
    TreeView1->setAccessibleName(QStringLiteral("Verzeichnisbaum"));
    // pictures and plus/minus signs, so that every directory can be opened with the mouse
    TreeView1->setTreeStyle(TreeView::tvwTreelinesPlusMinusPictureText);
    TreeView1->setLineStyle(TreeView::tvwRootLines);
    TreeView1->setLabelEdit(TreeView::tvwManual);
    TreeView1->setSingleSel(false);
    TreeView1->setHideSelection(false);
    TreeView1->setHotTracking(false);

    List1 = new SortedListBox(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setGeometry(twipsRect(11400, 9000, 375, 450));
    List1->setVisible(false);
    // a tab stop like any list box; hidden, it is passed over
    List1->setFocusPolicy(Qt::StrongFocus);

    Drive1 = new DriveListBox(drives, this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Drive1->setGeometry(twipsRect(120, 80, 4335, 315));
    Drive1->setFont(formFont(true));
    setAccessibleLabel(Drive1, QStringLiteral("Laufwerk"));

    ListView1 = new ListView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(twipsRect(4560, 75, 6135, 9300));
    ListView1->setFont(formFont());
    ListView1->setAccessibleName(QStringLiteral("Dateiliste"));
    ListView1->setIcons(ImageList2);
    ListView1->setSmallIcons(ImageList1);
    ListView1->columnHeaders()->add(QStringLiteral("Dateiname"), px(2800));
    ListView1->columnHeaders()->add(QStringLiteral("Datum"), px(2000));
    ListView1->columnHeaders()->add(QStringLiteral("Größe"), px(1200), Qt::AlignRight);
    ListView1->setView(ListView::lvwReport);

    Toolbar1 = new Toolbar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setImageList(ImageList1);
    Toolbar1->setAccessibleName(QStringLiteral("Ansicht"));
    // no caption and no tooltip; what a button selects is its accessible name
    const struct {
        const char *key;
        const char *image;
        const char *name;
    } buttons[] = { { "listprop1", "view_1", "Ansicht: Große Symbole" },
        { "listprop2", "view_2", "Ansicht: Kleine Symbole" }, { "listprop3", "view_3", "Ansicht: Liste" },
        { "listprop4", "view_4", "Ansicht: Details" } };
    for (const auto &b : buttons) {
        const int index = Toolbar1->addButton(QString::fromLatin1(b.key), QString::fromLatin1(b.image));
        Toolbar1->button(index)->setAccessibleName(QString::fromUtf8(b.name));
    }
    // docked at the right edge over the full client height
    Toolbar1->setGeometry(width() - px(toolbarWidth), 0, px(toolbarWidth), height());
    Toolbar1->setChecked(buttonOfView(ListView1->view()));

    // tab order: the tree first (it has the focus when the window opens), then the hidden list,
    // which never takes the focus, the drive list, the file list and the toolbar
    TreeView1->setFocus();
    setTabOrder(TreeView1, List1);
    setTabOrder(List1, Drive1);
    setTabOrder(Drive1, ListView1);
    setTabOrder(ListView1, Toolbar1);

    connect(Drive1, &DriveListBox::Change, this, &Form1::Drive1_Change);
    connect(TreeView1, &TreeView::NodeClick, this, &Form1::TreeView1_NodeClick);
    connect(TreeView1, &TreeView::Expand, this, &Form1::TreeView1_Expand);
    connect(TreeView1, &TreeView::Collapse, this, &Form1::TreeView1_Collapse);
    connect(ListView1, &ListView::DblClick, this, &Form1::ListView1_DblClick);
    connect(Toolbar1, &Toolbar::ButtonClick, this, &Form1::Toolbar1_ButtonClick);
}

void Form1::Form_Load()
{
    loadDrive(false);
}

void Form1::Drive1_Change()
{
    loadDrive(true);
}

void Form1::loadDrive(bool change)
{
    std::optional<RedrawLock> lock;
    if (change) {
        lock.emplace(this);
        TreeView1->Nodes()->clear();
        nodX = nullptr;
        ListView1->listItems()->clear();
        selectedPath.clear();
    }

    // the drive is its mount point; every file-system call goes by its exact bytes, the node shows a
    // label that cannot hide or reorder them
    const QString drive = readableLabel(Drive1->drive());
    const QByteArray root = Drive1->driveRoot();

    keyCounter = 1;
    // "A" and the number with the blank a non-negative number gets: "A 1"
    TreeNode *added = TreeView1->Nodes()->add(QStringLiteral("A %1").arg(keyCounter), drive, driveImage);
    if (added) {
        nodX = added;
        nodX->setPath(root);
        nodX->setTag(laufwerk);
        nodX->setBold(true);
    }

    // a drive that is not ready yields no name: the drive node stays alone
    DirectoryWork work = directoryWork();
    ScanResult scan;
    if (!root.isEmpty()) {
        // the root is read off the window's thread; the sort pass goes through List1 here
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        scan = work.scan(root);
        QGuiApplication::restoreOverrideCursor();
        sortNames(scan);
    }

    // the directories go below the drive node; without one (its Add failed) only the numbers move on
    addDirectoryNodes(nodX ? nodX->root() : nullptr, scan);

    if (change)
        ListView1->listItems()->clear();
    listFiles(work, scan, nodX ? nodX->root()->path() : root);
    directoryWorkDone(work);

    if (change) {
        lock.reset();
        TreeView1->setFocus();
    }
}

// The sort pass over the directories, then over the files, through the hidden sorted list.
void Form1::sortNames(ScanResult &scan)
{
    DirectoryScan::sortPass(*List1, scan.dirNames);
    DirectoryScan::sortPass(*List1, scan.fileNames);
}

// One node per directory of the scan, last child of parent, in the order of the sorted names; returns
// how many were added. A node whose Add fails is missing, and the tag goes on nodX as it stands.
int Form1::addDirectoryNodes(TreeNode *parent, const ScanResult &scan)
{
    int added = 0;
    for (int i = 0; i < scan.dirCount; ++i) {
        const bool stored = i < scan.dirNames.size();
        if (stored && scan.dirNames[i].isEmpty())
            continue;
        ++keyCounter;
        // past the capacity the slot cannot be read: only the count above takes effect
        if (stored && parent) {
            const ScanName &dir = scan.dirNames[i];
            if (TreeNode *child = TreeView1->Nodes()->add(
                    parent, tvwChild, freeDirectoryKey(keyName(dir)), dir.label, closedFolderImage)) {
                nodX = child;
                nodX->setPath(joinPath(parent->path(), dir.name));
                ++added;
            }
        }
        if (nodX)
            nodX->setTag(verzeichnis);
    }
    return added;
}

// "V", the name and keyCounter. Such keys can repeat (name "A1" at 2 and name "A" at 12 both make
// "VA12"); a taken key would drop the directory from the tree, so keyCounter moves on until it is free.
QString Form1::freeDirectoryKey(const QString &label)
{
    // joined, not arg(): a name may hold "%1" itself
    const auto keyOf = [&] { return QLatin1Char('V') + label + QString::number(keyCounter); };
    QString key = keyOf();
    while (TreeView1->Nodes()->item(key)) {
        ++keyCounter;
        key = keyOf();
    }
    return key;
}

void Form1::listFiles(DirectoryWork &work, const ScanResult &scan, const QByteArray &dirPath)
{
    const int stored = std::min<int>(scan.fileCount, int(scan.fileNames.size()));
    // the dates and sizes are read off the window's thread, then every item goes in at once
    const QList<FileColumns> columns = work.fileColumns(dirPath, scan.fileNames, stored);
    QList<ListItemData> items;
    items.reserve(stored);
    for (int i = 0; i < stored; ++i) {
        const ScanName &file = scan.fileNames[i];
        if (file.isEmpty())
            continue;
        // a date or size that cannot be read leaves its column empty
        items.append({ file.label, fileImage, fileImage, { columns[i].date, columns[i].size }, file.name });
    }
    // the items' paths are their names in the directory, joined only when one is asked for
    ListView1->listItems()->addAll(std::move(items), dirPath);
}

DirectoryWork Form1::directoryWork()
{
    return DirectoryWork(m_fs, m_stallBound, m_workBound, &m_leftBehind);
}

void Form1::directoryWorkDone(const DirectoryWork &work)
{
    // A thread stuck in a call of our own file system keeps that one; the next handler reads
    // through a fresh one rather than through an enumeration the stuck call is still inside.
    if (work.hasLeftCallBehind() && m_newFileSystem)
        m_fs = m_newFileSystem();
}

void Form1::TreeView1_NodeClick(TreeNode *node)
{
    selectedPath = node->path();
    setMousePointer(HourglassPointer);
    {
        RedrawLock lock(this);
        ListView1->listItems()->clear();
        if (node->tagIs(verzeichnis) || node->tagIs(laufwerk)) {
            // the directory is read off the window's thread; the sort pass goes through List1 here
            DirectoryWork work = directoryWork();
            ScanResult scan = work.scan(node->path());
            sortNames(scan);
            if (node->children() == 0) {
                // the last child added is selected, so the clicked node opens and shows it; when
                // nothing was added nothing is selected
                if (addDirectoryNodes(node, scan) > 0) {
                    nodX->setSelected(true);
                    ListView1->listItems()->clear();
                }
            }
            listFiles(work, scan, node->path());
            directoryWorkDone(work);
        }
        setMousePointer(ArrowPointer);
    }
}

void Form1::TreeView1_Expand(TreeNode *node)
{
    if (!node->tagIs(laufwerk))
        node->setImage(openFolderImage);
}

void Form1::TreeView1_Collapse(TreeNode *node)
{
    if (!node->tagIs(laufwerk))
        node->setImage(closedFolderImage);
}

void Form1::Toolbar1_ButtonClick(int index)
{
    ListView1->setView(viewOfButton(index));
    Toolbar1->setChecked(index);
}

void Form1::ListView1_DblClick()
{
    // a double-click on an empty part of the list, or without a selected item, opens nothing
    ListItem *item = ListView1->selectedItem();
    if (!item || !ListView1->dblClickItem())
        return;
    QByteArray dir = selectedPath;
    if (dir.isEmpty()) {
        TreeNode *first = TreeView1->Nodes()->item(1);
        if (!first)
            return;
        dir = first->root()->path();
    }
    // the item's exact name, not its lower-cased label
    ShellOpenFile(fileKind, joinPath(dir, baseName(item->path())));
}

void Form1::ShellOpenFile(const QString &kind, const QByteArray &path)
{
    if (kind != fileKind)
        return;
    // split at the last separator: the directory before it (a volume's root keeps its separator), the
    // file after it
    const auto [directory, file] = splitFilePath(path);
    const QByteArray fullPath = joinPath(directory, file);

    const int result = m_opener->open(fullPath, directory);
    if (result == ShellOpener::NoAssociation)
        m_dialogs->messageBox(
            QStringLiteral("Mit dieser Datei ist keine Anwendung verknüpft."), Dialogs::Information);
    // every other failure of the launch stays silent
}

} // namespace dorvane
