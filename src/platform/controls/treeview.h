// SPDX-License-Identifier: MIT
#pragma once

#include "treenodes.h"

#include <QPersistentModelIndex>
#include <QTreeView>

class ImageList;

// Tree control drawn the classic way (dotted lines, boxed plus/minus signs, 16-pixel pictures) whatever
// the Qt style. Its data is its node collection, Nodes(); its behaviour follows the settings below.
class TreeView : public QTreeView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TreeView)
    // 0 text; 1 picture, text; 2 plus/minus, text; 3 plus/minus, picture, text; 4 lines, text;
    // 5 lines, picture, text; 6 lines, plus/minus, text; 7 lines, plus/minus, picture, text
    Q_PROPERTY(int Style READ treeStyle WRITE setTreeStyle NOTIFY treeStyleChanged)
    // 0 tvwTreeLines: top-level nodes without lines and buttons; 1 tvwRootLines: with them
    Q_PROPERTY(int LineStyle READ lineStyle WRITE setLineStyle NOTIFY lineStyleChanged)
    // 0 tvwAutomatic: a click on the selected label (or F2) edits it in place; 1 tvwManual: no editing
    Q_PROPERTY(int LabelEdit READ labelEdit WRITE setLabelEdit NOTIFY labelEditChanged)
    // selecting a node expands it and collapses the branch of the node selected before
    Q_PROPERTY(bool SingleSel READ singleSel WRITE setSingleSel NOTIFY singleSelChanged)
    // the selection is not drawn while the tree has no focus
    Q_PROPERTY(bool HideSelection READ hideSelection WRITE setHideSelection NOTIFY hideSelectionChanged)
    // the node under the pointer is underlined and drawn in the link colour
    Q_PROPERTY(bool HotTracking READ hotTracking WRITE setHotTracking NOTIFY hotTrackingChanged)
    Q_PROPERTY(QString PathSeparator READ pathSeparator WRITE setPathSeparator)

public:
    // the Style values: a bit each for the pictures (1), the plus/minus signs (2) and the lines (4)
    enum {
        tvwTextOnly = 0,
        tvwPictureText = 1,
        tvwPlusMinusText = 2,
        tvwPlusPictureText = 3,
        tvwTreelinesText = 4,
        tvwTreelinesPictureText = 5,
        tvwTreelinesPlusMinusText = 6,
        tvwTreelinesPlusMinusPictureText = 7,
    };
    enum { tvwTreeLines = 0, tvwRootLines = 1 };
    enum { tvwAutomatic = 0, tvwManual = 1 };

    explicit TreeView(QWidget *parent = nullptr);
    ~TreeView() override;

    TreeNodes *Nodes() const { return m_nodes; }
    TreeNode *selectedItem() const { return m_nodes->selectedItem(); }

    void setImageList(ImageList *images);

    int treeStyle() const { return m_style; }
    void setTreeStyle(int style); // values outside 0..7 are ignored
    int lineStyle() const { return m_lineStyle; }
    void setLineStyle(int lineStyle);
    int labelEdit() const { return m_labelEdit; }
    void setLabelEdit(int labelEdit);
    bool singleSel() const { return m_singleSel; }
    void setSingleSel(bool on);
    bool hideSelection() const { return m_hideSelection; }
    void setHideSelection(bool on);
    bool hotTracking() const { return m_hotTracking; }
    void setHotTracking(bool on);
    QString pathSeparator() const { return m_nodes->pathSeparator(); }
    void setPathSeparator(const QString &separator) { m_nodes->setPathSeparator(separator); }

    bool showsLines() const { return m_style & tvwTreelinesText; }
    bool showsPlusMinus() const { return m_style & tvwPlusMinusText; }
    bool showsPictures() const { return m_style & tvwPictureText; }

    // The node whose picture or label is at the viewport point, or nullptr.
    TreeNode *nodeAt(const QPoint &viewportPos) const;
    // Viewport rectangles of a visible node's plus/minus box, picture and label (empty when not shown).
    QRect buttonRect(const TreeNode *node) const;
    QRect pictureRect(const TreeNode *node) const;
    QRect labelRect(const TreeNode *node) const;
    TreeNode *hotNode() const;

    // QAbstractItemView: only a node's picture and label count as the node.
    QModelIndex indexAt(const QPoint &point) const override;
    // Scrolls the node's row into view, and its picture and label as well, sideways as far as needed.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

Q_SIGNALS:
    // Every mouse click on a node's picture or label (also on the selected node) and every move of the
    // selection made with the keyboard; never a change made by code, never a click on a plus/minus box.
    void NodeClick(TreeNode *node);
    // Every expansion and collapse, whatever caused it.
    void Expand(TreeNode *node);
    void Collapse(TreeNode *node);
    // A double-click anywhere in the tree's area, after the NodeClick of its first click; also Return or
    // Enter on the selected node, which acts as a double-click on it.
    void DblClick();

    void treeStyleChanged(int style);
    void lineStyleChanged(int lineStyle);
    void labelEditChanged(int labelEdit);
    void singleSelChanged(bool on);
    void hideSelectionChanged(bool on);
    void hotTrackingChanged(bool on);

protected:
    void drawRow(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    class Delegate;

    void settingsChanged();
    int rowHeight() const;
    int rootColumns() const; // 1 when the top level has its own column of lines and buttons
    int lineColumn(const TreeNode *node) const; // the column of the node's box and lines; -1 for none
    int contentLeft(const TreeNode *node) const; // x of the picture column, within the row
    int labelOffset() const; // from contentLeft to the label
    int labelWidth(const TreeNode *node) const;
    QRect rowRect(const TreeNode *node) const;
    TreeNode *rowNodeAt(const QPoint &pos) const; // the node of the row at pos.y()
    TreeNode *buttonAt(const QPoint &pos) const;
    void setHot(TreeNode *node);
    void selectByUser(TreeNode *node);
    void applySingleExpand(TreeNode *old, TreeNode *node);
    void scrollSidewaysTo(const TreeNode *node);
    void editLabel(TreeNode *node); // the in-place editor on the node, its label in it and selected
    // the parts of a row, in the order drawRow draws them; row spans the content's width at the node
    void drawLines(QPainter *painter, const TreeNode *node, const QRect &row) const;
    // Raises NodeClick for a move of the user's.
    void emitNodeClick(TreeNode *node);
    void drawButton(QPainter *painter, const TreeNode *node, const QRect &row) const;
    void drawPicture(QPainter *painter, const TreeNode *node) const;
    void drawLabel(QPainter *painter, const TreeNode *node, const QModelIndex &index) const;

    TreeNodes *m_nodes;
    ImageList *m_images = nullptr;
    int m_style = tvwTreelinesPlusMinusPictureText;
    int m_lineStyle = tvwTreeLines;
    int m_labelEdit = tvwAutomatic;
    bool m_singleSel = false;
    bool m_hideSelection = true;
    bool m_hotTracking = false;
    QPersistentModelIndex m_hot;
    // press tracking, the label-edit timer and the expansion guard
    struct State;
    std::unique_ptr<State> d;
};
