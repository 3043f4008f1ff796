// SPDX-License-Identifier: MIT
#pragma once

#include "controlarray.h"

#include <QWidget>

#include <memory>

class Dialogs;
class ImageList;
class Label;
class OptionButtonArray;
class QGroupBox;
class QPushButton;
class TextBox;
class TreeNode;
class TreeView;

namespace quillet {

// The tutorial window: the topic tree, the explanation text, the panels of option buttons that change
// the tree itself, and the two demonstrations.
class Form1 : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Form1)

public:
    // Without dialogs the window shows real Qt dialogs.
    explicit Form1(Dialogs *dialogs = nullptr, QWidget *parent = nullptr);
    ~Form1() override;

    TreeView *TreeView1 = nullptr;
    TextBox *Text1 = nullptr;
    QPushButton *Command1 = nullptr;
    Label *Label1 = nullptr;
    ImageList *ImageList1 = nullptr;
    ControlArray<QGroupBox> Frame1 { QStringLiteral("Frame1") };
    OptionButtonArray *Option1 = nullptr;
    OptionButtonArray *Option2 = nullptr;
    OptionButtonArray *Option3 = nullptr;
    OptionButtonArray *Option4 = nullptr;
    OptionButtonArray *Option5 = nullptr;
    OptionButtonArray *Option6 = nullptr;
    OptionButtonArray *Option7 = nullptr;

    // the form-level variables the handlers share
    TreeNode *nodX = nullptr;
    qint16 id = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void Form_Load();
    void TreeView1_NodeClick(TreeNode *node);
    void TreeView1_Expand(TreeNode *node);
    void TreeView1_Collapse(TreeNode *node);
    void TreeView1_DblClick();
    void Option1_Click(int index);
    void Option2_Click(int index);
    void Option3_Click(int index);
    void Option4_Click(int index);
    void Option5_Click(int index);
    void Option6_Click(int index);
    void Option7_Click(int index);
    void Command1_Click();
    void hidePanels();

    std::unique_ptr<Dialogs> m_ownDialogs;
    Dialogs *m_dialogs;
};

} // namespace quillet
