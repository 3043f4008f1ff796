// SPDX-License-Identifier: MIT
#include "treeview.h"

#include "accessibletree.h"
#include "imagelist.h"

#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyleOptionFrame>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

constexpr int indentWidth = 19; // one level of the tree
constexpr int pictureSize = 16;
constexpr int pictureGap = 2; // between picture and label
constexpr int labelPadding = 2; // inside the label's highlight, left and right
constexpr int buttonHalf = 4; // the plus/minus box is 2 * 4 + 1 = 9 pixels wide

const QColor lineColour(128, 128, 128);
const QColor buttonBorderColour(128, 128, 128);
const QColor signColour(0, 0, 0);
const QColor unfocusedSelectionColour(212, 208, 200);

// How long after a NodeClick handler that moved the current node its notice waits: a screen reader
// has taken the node the user reached by then, and the user hardly notices.
constexpr std::chrono::milliseconds focusNoticeDelay { 300 };

} // namespace

// Press tracking, the label-edit timer and the guard that keeps view and collection in step.
struct TreeView::State {
    bool syncing = false; // the view follows the collection's expansion, not the other way round
    TreeNode *pressNode = nullptr;
    QPoint pressPos;
    bool pressNodeWasExpanded = false;
    bool pressOnSelectedLabel = false;
    QTimer editTimer;
    TreeNode *editNode = nullptr;
    // NodeClick handlers under way, and whether one of them moved the current node: a screen reader
    // hears that move only a while after the handler, once it has taken the node the user reached
    // (see emitNodeClick())
    int clicks = 0;
    bool movedInClick = false;
    QTimer focusNotice;
    // The widths of the labels measured, in the font they were measured in: a column sized to its
    // contents asks for every label's width each time it is laid out.
    struct LabelWidths {
        QFont font;
        QHash<QString, int> normal;
        QHash<QString, int> bold;
    } labelWidths;
};

// Paints nothing (the view draws whole rows) but sizes the rows and places the label editor.
class TreeView::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(TreeView *view)
        : QStyledItemDelegate(view)
        , m_view(view)
    {
    }

    void paint(QPainter *, const QStyleOptionViewItem &, const QModelIndex &) const override { }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const TreeNode *node = TreeNodes::nodeOf(index);
        if (!node)
            return {};
        return { m_view->contentLeft(node) + m_view->labelOffset() + m_view->labelWidth(node) + 2,
            m_view->rowHeight() };
    }

    QWidget *createEditor(
        QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *editor = new QLineEdit(parent);
        editor->setFrame(true);
        editor->setFont(m_view->font());
        // a screen reader hears an edit field named by the entry it renames
        if (const TreeNode *node = TreeNodes::nodeOf(index))
            editor->setAccessibleName(node->text());
        // the box grows with its text, as the classic control's does, so the start stays in view
        connect(editor, &QLineEdit::textChanged, editor, [this, editor] { fitEditor(editor); });
        m_fresh = editor;
        m_freshIndex = index;
        return editor;
    }

    // A new editor gets its label only once it has the focus (editLabel): a screen reader that hears
    // of the text first takes the field for the focus without a word of what it is.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (editor != m_fresh)
            QStyledItemDelegate::setEditorData(editor, index);
    }

    // The label into the editor made last, selected so that typing replaces it.
    void fillFreshEditor() const
    {
        QPointer<QLineEdit> editor = std::exchange(m_fresh, nullptr);
        if (!editor || !m_freshIndex.isValid())
            return;
        QStyledItemDelegate::setEditorData(editor, m_freshIndex);
        editor->selectAll();
    }

    void updateEditorGeometry(
        QWidget *editor, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const QRect label = m_view->labelRect(TreeNodes::nodeOf(index));
        editor->setGeometry(label.x() - 1, label.y(), editorWidth(label.width()), label.height());
        if (auto *lineEdit = qobject_cast<QLineEdit *>(editor))
            fitEditor(lineEdit);
    }

private:
    static int editorWidth(int contentWidth) { return std::max(contentWidth + 24, 60); }

    // As wide as its text and a little room to type on, up to the tree's right edge (or its old
    // width, where that is more); never narrower than it was made.
    void fitEditor(QLineEdit *editor) const
    {
        QStyleOptionFrame option;
        option.initFrom(editor);
        option.lineWidth
            = editor->hasFrame() ? editor->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
        const int text = editor->fontMetrics().horizontalAdvance(editor->text());
        const int wanted
            = editor->style()
                  ->sizeFromContents(QStyle::CT_LineEdit, &option,
                      QSize(text + editor->fontMetrics().averageCharWidth(), editor->height()), editor)
                  .width();
        const int room = std::max(m_view->viewport()->width() - editor->x(), editor->minimumWidth());
        const int width = std::max(std::min(std::max(wanted, editorWidth(0)), room), editor->width());
        // once its text fits, the line edit shows it from its start again by itself
        if (width != editor->width())
            editor->resize(width, editor->height());
    }

    TreeView *m_view;
    mutable QPointer<QLineEdit> m_fresh;
    mutable QPersistentModelIndex m_freshIndex;
};

TreeView::TreeView(QWidget *parent)
    : QTreeView(parent)
    , m_nodes(new TreeNodes(this))
    , d(std::make_unique<State>())
{
    installTreeViewAccessible();
    setModel(m_nodes);
    setItemDelegate(new Delegate(this));
    setHeaderHidden(true);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    setIndentation(0);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false); // expansion goes through the node collection
    setExpandsOnDoubleClick(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    setAllColumnsShowFocus(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    setPalette(pal);

    d->focusNotice.setSingleShot(true);
    d->focusNotice.setInterval(focusNoticeDelay);
    connect(&d->focusNotice, &QTimer::timeout, this, [this] { announceTreeFocus(this); });
    d->editTimer.setSingleShot(true);
    d->editTimer.setInterval(QApplication::doubleClickInterval());
    connect(&d->editTimer, &QTimer::timeout, this, [this] {
        TreeNode *node = d->editNode;
        d->editNode = nullptr;
        if (m_labelEdit == tvwAutomatic && m_nodes->contains(node) && node == selectedItem())
            editLabel(node);
    });

    // the view follows every change of a node's Expanded and raises its event
    auto follow = [this](TreeNode *node, bool expanded) {
        const bool was = d->syncing;
        d->syncing = true;
        setExpanded(m_nodes->indexOf(node), expanded);
        d->syncing = was;
        scheduleDelayedItemsLayout();
        if (expanded)
            Q_EMIT Expand(node);
        else
            Q_EMIT Collapse(node);
        // Qt's tree tells a screen reader nothing of it, whether a key, a click or the program did it
        if (m_nodes->contains(node))
            announceTreeExpansion(this, node);
    };
    connect(m_nodes, &TreeNodes::nodeExpanded, this, [follow](TreeNode *node) { follow(node, true); });
    connect(m_nodes, &TreeNodes::nodeCollapsed, this, [follow](TreeNode *node) { follow(node, false); });
    // Qt's own ways of expanding (there are few left) go through the collection too.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        if (!d->syncing)
            if (TreeNode *node = TreeNodes::nodeOf(index))
                node->setExpanded(true);
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex &index) {
        if (!d->syncing)
            if (TreeNode *node = TreeNodes::nodeOf(index))
                node->setExpanded(false);
    });
    connect(m_nodes, &TreeNodes::selectionRequested, this, [this](TreeNode *node) {
        setCurrentIndex(m_nodes->indexOf(node));
        scrollTo(m_nodes->indexOf(node));
        viewport()->update();
    });
    connect(m_nodes, &TreeNodes::selectionCleared, this, [this] {
        selectionModel()->clear();
        viewport()->update();
    });
    connect(m_nodes, &QAbstractItemModel::modelReset, this, [this] {
        m_hot = QPersistentModelIndex();
        d->pressNode = nullptr;
        d->editNode = nullptr;
    });
    connect(m_nodes, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] {
        // pointers into the branch that goes are forgotten; the collection tells which survive
        d->editTimer.stop();
        d->editNode = nullptr;
        d->pressNode = nullptr;
    });
}

TreeView::~TreeView() = default;

void TreeView::setImageList(ImageList *images)
{
    m_images = images;
    m_nodes->setPictures(m_images, showsPictures());
    viewport()->update();
}

namespace {

// Takes value into the setting when it lies in first..last and is not the setting already; false when
// nothing changed.
bool takeSetting(int &setting, int value, int first, int last)
{
    if (value < first || value > last || value == setting)
        return false;
    setting = value;
    return true;
}

} // namespace

void TreeView::setTreeStyle(int style)
{
    if (!takeSetting(m_style, style, tvwTextOnly, tvwTreelinesPlusMinusPictureText))
        return;
    settingsChanged();
    Q_EMIT treeStyleChanged(style);
}

void TreeView::setLineStyle(int lineStyle)
{
    if (!takeSetting(m_lineStyle, lineStyle, tvwTreeLines, tvwRootLines))
        return;
    settingsChanged();
    Q_EMIT lineStyleChanged(lineStyle);
}

void TreeView::setLabelEdit(int labelEdit)
{
    if (!takeSetting(m_labelEdit, labelEdit, tvwAutomatic, tvwManual))
        return;
    if (m_labelEdit == tvwManual)
        d->editTimer.stop();
    Q_EMIT labelEditChanged(labelEdit);
}

void TreeView::setSingleSel(bool on)
{
    if (on == m_singleSel)
        return;
    m_singleSel = on;
    Q_EMIT singleSelChanged(on);
}

void TreeView::setHideSelection(bool on)
{
    if (on == m_hideSelection)
        return;
    m_hideSelection = on;
    viewport()->update();
    Q_EMIT hideSelectionChanged(on);
}

void TreeView::setHotTracking(bool on)
{
    if (on == m_hotTracking)
        return;
    m_hotTracking = on;
    if (!on)
        setHot(nullptr);
    viewport()->update();
    Q_EMIT hotTrackingChanged(on);
}

void TreeView::settingsChanged()
{
    m_nodes->setPictures(m_images, showsPictures());
    scheduleDelayedItemsLayout();
    viewport()->update();
}

// ---- geometry ----

int TreeView::rowHeight() const
{
    QFont bold = font();
    bold.setBold(true);
    int height = std::max(QFontMetrics(font()).height(), QFontMetrics(bold).height()) + 2;
    height = std::max(height, pictureSize + 2);
    return height + (height % 2); // even, so the dotted lines join from row to row
}

int TreeView::rootColumns() const
{
    return m_lineStyle == tvwRootLines && (showsLines() || showsPlusMinus()) ? 1 : 0;
}

int TreeView::contentLeft(const TreeNode *node) const
{
    return (node->depth() + rootColumns()) * indentWidth;
}

int TreeView::labelOffset() const
{
    return showsPictures() ? pictureSize + 2 + pictureGap : 0;
}

int TreeView::labelWidth(const TreeNode *node) const
{
    State::LabelWidths &widths = d->labelWidths;
    if (widths.font != font()) {
        widths.font = font();
        widths.normal.clear();
        widths.bold.clear();
    }
    QHash<QString, int> &measured = node->isBold() ? widths.bold : widths.normal;
    const QString text = node->text();
    auto found = measured.constFind(text);
    if (found == measured.cend()) {
        // labels of nodes long gone are not kept for ever
        constexpr qsizetype keptLabels = 4096;
        if (measured.size() >= keptLabels)
            measured.clear();
        QFont f = font();
        f.setBold(node->isBold());
        found = measured.insert(text, QFontMetrics(f).horizontalAdvance(text));
    }
    return *found + 2 * labelPadding;
}

QRect TreeView::rowRect(const TreeNode *node) const
{
    const QModelIndex index = m_nodes->indexOf(node);
    if (!index.isValid())
        return {};
    const QRect visual = visualRect(index);
    if (visual.height() <= 0)
        return {};
    return { -horizontalOffset(), visual.y(), std::max(viewport()->width() + horizontalOffset(), 1),
        visual.height() };
}

QRect TreeView::buttonRect(const TreeNode *node) const
{
    if (!node || !showsPlusMinus() || node->children() == 0)
        return {};
    const QRect row = rowRect(node);
    if (row.isEmpty())
        return {};
    const int column = node->depth() + rootColumns() - 1;
    if (column < 0)
        return {};
    const int cx = row.x() + column * indentWidth + indentWidth / 2;
    const int cy = row.y() + row.height() / 2;
    return { cx - buttonHalf, cy - buttonHalf, 2 * buttonHalf + 1, 2 * buttonHalf + 1 };
}

QRect TreeView::pictureRect(const TreeNode *node) const
{
    if (!node || !showsPictures())
        return {};
    const QRect row = rowRect(node);
    if (row.isEmpty())
        return {};
    const int x = row.x() + contentLeft(node) + (indentWidth - pictureSize) / 2;
    return { x, row.y() + (row.height() - pictureSize) / 2, pictureSize, pictureSize };
}

QRect TreeView::labelRect(const TreeNode *node) const
{
    if (!node)
        return {};
    const QRect row = rowRect(node);
    if (row.isEmpty())
        return {};
    const int x = row.x() + contentLeft(node) + labelOffset();
    return { x, row.y() + 1, labelWidth(node), row.height() - 2 };
}

TreeNode *TreeView::rowNodeAt(const QPoint &pos) const
{
    const QModelIndex index = QTreeView::indexAt(QPoint(header()->sectionViewportPosition(0) + 1, pos.y()));
    return TreeNodes::nodeOf(index);
}

TreeNode *TreeView::nodeAt(const QPoint &viewportPos) const
{
    TreeNode *node = rowNodeAt(viewportPos);
    if (!node)
        return nullptr;
    if (labelRect(node).contains(viewportPos))
        return node;
    QRect picture = pictureRect(node);
    if (!picture.isEmpty()) {
        // the picture counts over the row's full height, up to the label
        picture.setTop(rowRect(node).top());
        picture.setBottom(rowRect(node).bottom());
        picture.setRight(labelRect(node).left());
        if (picture.contains(viewportPos))
            return node;
    }
    return nullptr;
}

TreeNode *TreeView::buttonAt(const QPoint &viewportPos) const
{
    TreeNode *node = rowNodeAt(viewportPos);
    if (!node)
        return nullptr;
    // a little slack around the 9-pixel box, as a finger on a mouse needs
    const QRect box = buttonRect(node).adjusted(-3, -3, 3, 3);
    return box.contains(viewportPos) ? node : nullptr;
}

QModelIndex TreeView::indexAt(const QPoint &point) const
{
    return m_nodes->indexOf(nodeAt(point));
}

void TreeView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // Qt would scroll to the start of the one wide column, back to the left edge; only the rows are
    // its business here, the sideways scroll follows the node itself
    QScrollBar *bar = horizontalScrollBar();
    const int sideways = bar->value();
    QTreeView::scrollTo(index, hint);
    bar->setValue(sideways);
    scrollSidewaysTo(TreeNodes::nodeOf(index));
}

void TreeView::scrollSidewaysTo(const TreeNode *node)
{
    if (!m_nodes->contains(node))
        return;
    // the node's own column of lines and button, its picture and its label, in content coordinates
    const int left = std::max(contentLeft(node) - indentWidth, 0);
    const int labelLeft = contentLeft(node) + labelOffset();
    const int right = labelLeft + labelWidth(node);
    const int width = viewport()->width();
    QScrollBar *bar = horizontalScrollBar();
    const int value = bar->value();
    if (left >= value && right <= value + width)
        return;
    int target = value;
    if (right - left <= width)
        target = left < value ? left : right - width;
    else if (right <= value || labelLeft >= value + width)
        target = left; // too wide for the view: its start, unless part of its label is in view already
    if (target == value)
        return;
    // a branch opened just now may not have widened the column yet
    if (header()->length() < right) {
        executeDelayedItemsLayout();
        header()->resizeSections(QHeaderView::ResizeToContents);
        updateGeometries();
    }
    bar->setValue(target);
}

TreeNode *TreeView::hotNode() const
{
    return TreeNodes::nodeOf(m_hot);
}

void TreeView::setHot(TreeNode *node)
{
    TreeNode *old = hotNode();
    if (old == node)
        return;
    m_hot = QPersistentModelIndex(m_nodes->indexOf(node));
    if (node)
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->unsetCursor();
    viewport()->update();
}

// ---- drawing ----

namespace {

// One-pixel dots on every other pixel, aligned to the content so they join across rows and scrolling:
// a line at x (vertical) or y (horizontal) from first to last.
void dottedLine(QPainter *painter, Qt::Orientation orientation, int at, int first, int last, int parity)
{
    QVector<QPoint> dots;
    for (int i = first; i <= last; ++i)
        if (((i + parity) & 1) == 0)
            dots.append(orientation == Qt::Vertical ? QPoint(at, i) : QPoint(i, at));
    painter->drawPoints(dots.constData(), int(dots.size()));
}

bool hasNextSibling(const TreeNode *node, const TreeNodes *nodes)
{
    const QModelIndex index = nodes->indexOf(node);
    return index.sibling(index.row() + 1, 0).isValid();
}

bool hasPreviousSibling(const TreeNode *node, const TreeNodes *nodes)
{
    return nodes->indexOf(node).row() > 0;
}

} // namespace

void TreeView::drawBranches(QPainter *, const QRect &, const QModelIndex &) const
{
    // lines and buttons are drawn with the row
}

void TreeView::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const TreeNode *node = TreeNodes::nodeOf(index);
    if (!node)
        return;
    painter->save();
    // the whole width of the content, scrolled: the lines and boxes sit in columns counted from its left
    const QRect row(
        -horizontalOffset(), option.rect.y(), viewport()->width() + horizontalOffset(), option.rect.height());
    if (showsLines())
        drawLines(painter, node, row);
    if (showsPlusMinus())
        drawButton(painter, node, row);
    drawPicture(painter, node);
    drawLabel(painter, node, index);
    painter->restore();
}

int TreeView::lineColumn(const TreeNode *node) const
{
    return node->depth() + rootColumns() - 1;
}

void TreeView::drawLines(QPainter *painter, const TreeNode *node, const QRect &row) const
{
    const int cy = row.y() + row.height() / 2;
    const int xParity = horizontalOffset() & 1;
    const int yParity = verticalOffset() & 1;
    const int column = lineColumn(node);
    painter->setPen(lineColour);
    // the lines of the ancestors that still have siblings below
    for (const TreeNode *ancestor = node->parent(); ancestor; ancestor = ancestor->parent()) {
        const int c = lineColumn(ancestor);
        if (c >= 0 && hasNextSibling(ancestor, m_nodes))
            dottedLine(painter, Qt::Vertical, row.x() + c * indentWidth + indentWidth / 2, row.top(),
                row.bottom(), yParity);
    }
    if (column >= 0) {
        const int cx = row.x() + column * indentWidth + indentWidth / 2;
        const bool above = node->parent() || hasPreviousSibling(node, m_nodes);
        dottedLine(painter, Qt::Vertical, cx, above ? row.top() : cy, cy, yParity);
        if (hasNextSibling(node, m_nodes))
            dottedLine(painter, Qt::Vertical, cx, cy, row.bottom(), yParity);
        const int end
            = row.x() + contentLeft(node) + (showsPictures() ? (indentWidth - pictureSize) / 2 : 0) - 1;
        dottedLine(painter, Qt::Horizontal, cy, cx, end, xParity);
    }
    // the line down to the first child starts under the picture
    if (node->isExpanded() && node->children() > 0) {
        const int cx = row.x() + (column + 1) * indentWidth + indentWidth / 2;
        const int from = showsPictures() ? cy + pictureSize / 2 : cy + QFontMetrics(font()).height() / 2;
        if (from <= row.bottom())
            dottedLine(painter, Qt::Vertical, cx, from, row.bottom(), yParity);
    }
}

void TreeView::drawButton(QPainter *painter, const TreeNode *node, const QRect &row) const
{
    const int column = lineColumn(node);
    if (column < 0 || node->children() == 0)
        return;
    const int cx = row.x() + column * indentWidth + indentWidth / 2;
    const int cy = row.y() + row.height() / 2;
    const QRect box(cx - buttonHalf, cy - buttonHalf, 2 * buttonHalf, 2 * buttonHalf);
    painter->setPen(buttonBorderColour);
    painter->setBrush(Qt::white);
    painter->drawRect(box);
    painter->setPen(signColour);
    painter->drawLine(cx - 2, cy, cx + 2, cy);
    if (!node->isExpanded())
        painter->drawLine(cx, cy - 2, cx, cy + 2);
    painter->setBrush(Qt::NoBrush);
}

void TreeView::drawPicture(QPainter *painter, const TreeNode *node) const
{
    const QRect picture = pictureRect(node);
    if (picture.isEmpty() || !m_images || node->image().isEmpty())
        return;
    const QPixmap pixmap = m_images->image(node->image());
    if (!pixmap.isNull())
        painter->drawPixmap(picture, pixmap);
}

void TreeView::drawLabel(QPainter *painter, const TreeNode *node, const QModelIndex &index) const
{
    const QRect label = labelRect(node);
    QFont f = font();
    f.setBold(node->isBold());
    const bool hot = m_hotTracking && node == hotNode();
    if (hot)
        f.setUnderline(true);
    painter->setFont(f);
    const bool selected = node == m_nodes->selectedItem();
    const bool focused = hasFocus();
    QColor textColour = palette().color(QPalette::Text);
    if (hot)
        textColour = palette().color(QPalette::Link);
    if (selected && (focused || !m_hideSelection)) {
        if (focused) {
            painter->fillRect(label, palette().color(QPalette::Active, QPalette::Highlight));
            textColour = palette().color(QPalette::Active, QPalette::HighlightedText);
        } else {
            painter->fillRect(label, unfocusedSelectionColour);
            textColour = Qt::black;
        }
    }
    painter->setPen(textColour);
    painter->drawText(label.adjusted(labelPadding, 0, 0, 0),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, node->text());
    if (focused && index == currentIndex() && selected) {
        QPen pen(palette().color(QPalette::Active, QPalette::HighlightedText));
        pen.setStyle(Qt::CustomDashLine);
        pen.setDashPattern({ 1, 1 });
        painter->setPen(pen);
        painter->drawRect(label.adjusted(0, 0, -1, -1));
    }
}

// ---- user actions ----

void TreeView::selectByUser(TreeNode *node)
{
    TreeNode *old = selectedItem();
    setCurrentIndex(m_nodes->indexOf(node));
    applySingleExpand(old, node);
}

void TreeView::applySingleExpand(TreeNode *old, TreeNode *node)
{
    if (!m_singleSel || !m_nodes->contains(node) || old == node)
        return;
    // the branch opened before closes, the new node opens
    std::vector<TreeNode *> close;
    if (m_nodes->contains(old))
        for (TreeNode *n = old; n; n = n->parent())
            if (n != node && !n->isAncestorOf(node))
                close.push_back(n);
    for (TreeNode *n : close)
        if (m_nodes->contains(n) && n->isExpanded())
            n->setExpanded(false);
    if (m_nodes->contains(node) && node->children() > 0 && !node->isExpanded())
        node->setExpanded(true);
}

void TreeView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // past QTreeView, which numbers its accessibility events by cell of its own view of the rows;
    // a screen reader counts the entries shown (TreeViewAccessible)
    QAbstractItemView::currentChanged(current, previous);
    m_nodes->setSelectedNode(TreeNodes::nodeOf(current));
    viewport()->update();
    if (d->clicks > 0) {
        d->movedInClick = true;
        return;
    }
    d->focusNotice.stop();
    announceTreeFocus(this);
}

// The node the user reached is told to a screen reader as it becomes current, before its handler
// runs; a handler that moves on (the browser selects the last child it added) is told a while after
// it has returned. A screen reader takes events in turns and drops a focus event when a newer one
// for another object is already waiting (Orca does): told together, the user would hear only the
// child, never the directory reached and that it opened.
void TreeView::emitNodeClick(TreeNode *node)
{
    ++d->clicks;
    Q_EMIT NodeClick(node);
    if (--d->clicks == 0 && std::exchange(d->movedInClick, false))
        d->focusNotice.start();
}

void TreeView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected);
    if (const TreeNode *node = TreeNodes::nodeOf(deselected.indexes().value(0)))
        announceTreeSelection(this, node, false);
    if (const TreeNode *node = TreeNodes::nodeOf(selected.indexes().value(0)))
        announceTreeSelection(this, node, true);
}

void TreeView::mousePressEvent(QMouseEvent *event)
{
    d->editTimer.stop();
    d->editNode = nullptr;
    d->pressNode = nullptr;
    d->pressOnSelectedLabel = false;
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const QPoint pos = event->position().toPoint();
    if (state() == EditingState)
        setState(NoState);
    setFocus(Qt::MouseFocusReason);
    if (TreeNode *button = buttonAt(pos)) {
        button->setExpanded(!button->isExpanded());
        event->accept();
        return;
    }
    TreeNode *node = nodeAt(pos);
    if (!node) {
        event->accept();
        return;
    }
    d->pressNode = node;
    d->pressPos = pos;
    d->pressNodeWasExpanded = node->isExpanded();
    d->pressOnSelectedLabel = node == selectedItem() && labelRect(node).contains(pos);
    selectByUser(node);
    if (m_nodes->contains(node))
        emitNodeClick(node);
    event->accept();
}

void TreeView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && d->pressOnSelectedLabel && m_labelEdit == tvwAutomatic) {
        TreeNode *node = d->pressNode;
        if (m_nodes->contains(node) && node == selectedItem()
            && labelRect(node).contains(event->position().toPoint())) {
            d->editNode = node;
            d->editTimer.start();
        }
    }
    d->pressOnSelectedLabel = false;
    event->accept();
}

void TreeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    d->editTimer.stop();
    d->editNode = nullptr;
    d->pressOnSelectedLabel = false;
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const QPoint pos = event->position().toPoint();
    // The double-click belongs to the node its first click hit, even when SingleSel has since closed
    // a branch above it and moved another node under the pointer.
    const bool samePlace = (pos - d->pressPos).manhattanLength() <= QApplication::startDragDistance();
    TreeNode *pressed = samePlace && m_nodes->contains(d->pressNode) ? d->pressNode : nullptr;
    TreeNode *button = pressed ? nullptr : buttonAt(pos);
    if (button) {
        // the second click of a double-click on a box is one more click on it
        button->setExpanded(!button->isExpanded());
    } else if (TreeNode *node = pressed ? pressed : nodeAt(pos)) {
        // A double-click opens or closes the node, except that a node its own first click has just
        // opened stays open.
        const bool openedByFirstClick
            = node == d->pressNode && !d->pressNodeWasExpanded && node->isExpanded();
        if (!openedByFirstClick && node->children() > 0)
            node->setExpanded(!node->isExpanded());
    }
    d->pressNode = nullptr;
    Q_EMIT DblClick();
    event->accept();
}

void TreeView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_hotTracking)
        setHot(nodeAt(event->position().toPoint()));
    event->accept();
}

void TreeView::leaveEvent(QEvent *event)
{
    setHot(nullptr);
    QTreeView::leaveEvent(event);
}

bool TreeView::viewportEvent(QEvent *event)
{
    // the pointer can leave the rows without leaving the tree: onto its scroll bars or its frame
    if (event->type() == QEvent::Leave)
        setHot(nullptr);
    return QTreeView::viewportEvent(event);
}

void TreeView::keyPressEvent(QKeyEvent *event)
{
    if (state() == EditingState) {
        QTreeView::keyPressEvent(event);
        return;
    }
    TreeNode *current = selectedItem();
    TreeNode *target = nullptr;
    static constexpr std::pair<int, CursorAction> moves[]
        = { { Qt::Key_Up, MoveUp }, { Qt::Key_Down, MoveDown }, { Qt::Key_Home, MoveHome },
              { Qt::Key_End, MoveEnd }, { Qt::Key_PageUp, MovePageUp }, { Qt::Key_PageDown, MovePageDown } };
    const auto move = std::find_if(std::begin(moves), std::end(moves),
        [event](const std::pair<int, CursorAction> &m) { return m.first == event->key(); });
    if (move != std::end(moves)) {
        target = TreeNodes::nodeOf(moveCursor(move->second, event->modifiers()));
    } else {
        switch (event->key()) {
        // with nothing selected yet, the first arrow selects the first node, as the classic control does
        case Qt::Key_Left:
            if (!current)
                target = TreeNodes::nodeOf(m_nodes->index(0, 0));
            else if (current->isExpanded())
                current->setExpanded(false);
            else if (current->parent())
                target = current->parent();
            break;
        case Qt::Key_Right:
            if (!current)
                target = TreeNodes::nodeOf(m_nodes->index(0, 0));
            else if (current->children() > 0 && !current->isExpanded())
                current->setExpanded(true);
            else if (current->children() > 0)
                target = current->childNodes().front();
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!m_nodes->contains(current)) {
                event->ignore();
                return;
            }
            // a double-click on the selected node, for the keyboard: it opens or closes, then DblClick
            if (current->children() > 0)
                current->setExpanded(!current->isExpanded());
            Q_EMIT DblClick();
            break;
        case Qt::Key_Plus:
            if (current && current->children() > 0 && !current->isExpanded())
                current->setExpanded(true);
            break;
        case Qt::Key_Minus:
            if (current && current->isExpanded())
                current->setExpanded(false);
            break;
        case Qt::Key_Asterisk:
            if (current) {
                std::vector<TreeNode *> branch { current };
                for (size_t i = 0; i < branch.size(); ++i) {
                    if (!m_nodes->contains(branch[i]))
                        continue;
                    branch[i]->setExpanded(true);
                    for (TreeNode *child : branch[i]->childNodes())
                        branch.push_back(child);
                }
            }
            break;
        case Qt::Key_F2:
            if (m_labelEdit == tvwAutomatic && m_nodes->contains(current))
                editLabel(current);
            break;
        default:
            if (event->text().isEmpty() || !event->text().at(0).isPrint()
                || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                event->ignore(); // Return, Escape, Tab and the like belong to the window
                return;
            }
            // type-ahead: the base finds the node and moves the selection; the move is the user's
            keyboardSearch(event->text());
            if (TreeNode *found = selectedItem(); found && found != current) {
                applySingleExpand(current, found);
                if (m_nodes->contains(found))
                    emitNodeClick(found);
            }
            break;
        }
    }
    event->accept();
    if (target && m_nodes->contains(target) && target != current) {
        selectByUser(target);
        if (m_nodes->contains(target))
            emitNodeClick(target);
    }
}

void TreeView::editLabel(TreeNode *node)
{
    edit(m_nodes->indexOf(node));
    static_cast<const Delegate *>(itemDelegate())->fillFreshEditor();
}

void TreeView::focusInEvent(QFocusEvent *event)
{
    // Unlike Qt's item views, gaining the focus does not make any node current by itself.
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
    // Qt names the tree as the focus only once this returns; the entry that has the focus follows it
    QTimer::singleShot(0, this, [this] { announceTreeFocus(this); });
}

void TreeView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}
