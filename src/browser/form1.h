// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QWidget>

#include "directorywork.h"

#include <chrono>
#include <functional>
#include <memory>

class Dialogs;
class DriveListBox;
class DriveSource;
class FileSystem;
class ImageList;
class ListView;
class ShellOpener;
class SortedListBox;
class Toolbar;
class TreeNode;
class TreeView;

namespace dorvane {

struct ScanResult;

// The browser window: drive list, directory tree filled one level per click, file list with four
// views, and opening a file with its default application.
class Form1 : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Form1)
    // one of Pointer: 11 hourglass, 1 arrow, 0 the default pointer
    Q_PROPERTY(int MousePointer READ mousePointer WRITE setMousePointer)

public:
    // the values of MousePointer
    enum Pointer { DefaultPointer = 0, ArrowPointer = 1, HourglassPointer = 11 };
    Q_ENUM(Pointer)

    // What the window reaches outside itself; every null member is the real thing.
    struct Services {
        FileSystem *fileSystem = nullptr;
        DriveSource *drives = nullptr;
        Dialogs *dialogs = nullptr;
        ShellOpener *opener = nullptr;
        // how long one file-system call may take before it counts as failed
        std::chrono::milliseconds stallBound = fileSystemBound;
        // how long a handler's whole directory work may take before its read fails
        std::chrono::milliseconds workBound = directoryWorkBound;
        // where the window's file systems come from when fileSystem is null: the first one, and a
        // fresh one after a call was left behind in the one before; null for the system's
        std::function<std::shared_ptr<FileSystem>()> newFileSystem = {};
    };

    Form1();
    explicit Form1(const Services &services, QWidget *parent = nullptr);
    ~Form1() override;

    DriveListBox *Drive1 = nullptr;
    TreeView *TreeView1 = nullptr;
    ListView *ListView1 = nullptr;
    Toolbar *Toolbar1 = nullptr;
    SortedListBox *List1 = nullptr;
    ImageList *ImageList1 = nullptr;
    ImageList *ImageList2 = nullptr;

    // the form-level variables the handlers share
    qint32 keyCounter = 0;
    TreeNode *nodX = nullptr;
    // the real path of the node clicked last; empty until the first click and after a drive change
    QByteArray selectedPath;

    int mousePointer() const { return m_mousePointer; }
    void setMousePointer(int pointer);

private:
    void createControls(DriveSource *drives);
    void Form_Load();
    void Drive1_Change();
    void loadDrive(bool change);
    void TreeView1_NodeClick(TreeNode *node);
    void TreeView1_Expand(TreeNode *node);
    void TreeView1_Collapse(TreeNode *node);
    void ListView1_DblClick();
    void Toolbar1_ButtonClick(int index);
    void ShellOpenFile(const QString &kind, const QByteArray &path);
    void sortNames(ScanResult &scan);
    int addDirectoryNodes(TreeNode *parent, const ScanResult &scan);
    void listFiles(DirectoryWork &work, const ScanResult &scan, const QByteArray &dirPath);
    DirectoryWork directoryWork();
    void directoryWorkDone(const DirectoryWork &work);
    QString freeDirectoryKey(const QString &label);

    std::shared_ptr<FileSystem> m_fs; // shared with the directory work, which may outlive a handler
    std::function<std::shared_ptr<FileSystem>()> m_newFileSystem; // null for the caller's own
    std::chrono::milliseconds m_stallBound;
    std::chrono::milliseconds m_workBound;
    CallsLeftBehind m_leftBehind;
    std::unique_ptr<Dialogs> m_ownDialogs;
    std::unique_ptr<ShellOpener> m_ownOpener;
    Dialogs *m_dialogs;
    ShellOpener *m_opener;
    int m_mousePointer = DefaultPointer;
};

} // namespace dorvane
