// SPDX-License-Identifier: MIT
#include "listview.h"

#include "imagelist.h"
#include "itemrowsaccessible.h"
#include "labelbreak.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace {

constexpr int LargeIcon = 32;
constexpr int SmallIcon = 16;
constexpr int LargeCellWidth = 76; // room for a picture and a label of two short lines
constexpr int LargeLabelLines = 2; // view 0 breaks a label into at most this many lines
constexpr int MinSmallCellWidth = 60;
constexpr int MaxSmallCellWidth = 320;
// View 1 keeps a grid of equal columns, whatever the names: a label has room for about this many
// average characters and a longer one is elided
constexpr int SmallIconLabelChars = 16;

bool isOpenKey(const QKeyEvent *event)
{
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// A name may hold line breaks; the list shows every label on one line, a break as a blank. A carriage
// return and the line feed after it are one break (Qt's delegates pass the line feed on as U+2028).
QString oneLine(const QString &text)
{
    if (std::none_of(text.cbegin(), text.cend(), isLineBreak))
        return text;
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
        if (c == u'\r' && (next == u'\n' || next == QChar::LineSeparator))
            continue; // the blank comes with the line feed
        line += isLineBreak(c) ? QChar(u' ') : c;
    }
    return line;
}

// The report's cells: one line each. Qt's own styles shape a cell's text up to three times to draw it
// (to place it, to see whether it must be elided, to draw it); where the style draws cells the way
// Qt's common style does, the text is laid out here once and drawn where that style draws it, the
// rest of the cell (background, picture) by the style itself.
class ReportDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget *widget = opt.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        constexpr auto ownLook = QStyle::State_HasFocus | QStyle::State_Editing;
        if (!drawsCellsAsCommonStyle(style) || (opt.state & ownLook)
            || (opt.features & QStyleOptionViewItem::WrapText)) {
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
            return;
        }
        const QString text = opt.text;
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        if (text.isEmpty())
            return;
        // the text's place as the style finds it, without the text (its width does not move it)
        const QRect display = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect textRect = display.adjusted(margin, 0, -margin, 0);

        const QTextLayout &layout = laidOut(text, opt, textRect.width());
        const QRect placed = QStyle::alignedRect(Qt::LeftToRight, opt.displayAlignment,
            layout.boundingRect().size().toSize(), textRect);

        const bool selected = opt.state & QStyle::State_Selected;
        QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
            group = QPalette::Inactive;
        painter->save();
        painter->setClipRect(opt.rect);
        painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        layout.draw(painter, QPointF(textRect.x(), placed.top()));
        painter->restore();
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = oneLine(option->text);
    }

private:
    // A cell's text laid out for a width, kept: dates and sizes repeat down a column, and a row is
    // drawn again whenever the selection or the scroll position moves.
    struct LaidOut {
        QFont font;
        int width = 0;
        Qt::Alignment alignment;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        Qt::TextElideMode elideMode = Qt::ElideRight;
        std::unique_ptr<QTextLayout> layout;
    };

    const QTextLayout &laidOut(const QString &text, const QStyleOptionViewItem &opt, int width) const
    {
        LaidOut &cell = m_laidOut[text];
        if (cell.layout && cell.width == width && cell.alignment == opt.displayAlignment
            && cell.direction == opt.direction && cell.elideMode == opt.textElideMode && cell.font == opt.font)
            return *cell.layout;
        // the texts of long gone listings are not kept for ever
        constexpr size_t keptTexts = 2048;
        if (m_laidOut.size() > keptTexts) {
            m_laidOut.clear();
            return laidOut(text, opt, width);
        }
        QTextOption textOption;
        textOption.setWrapMode(QTextOption::ManualWrap);
        textOption.setTextDirection(opt.direction);
        textOption.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
        auto layout = std::make_unique<QTextLayout>();
        layout->setFont(opt.font);
        layout->setTextOption(textOption);
        layout->setCacheEnabled(true); // draw() uses the glyphs of the layout, not a new shaping
        if (!layOut(*layout, text, width)) {
            // too wide: elided as the style elides
            layOut(*layout, opt.fontMetrics.elidedText(text, opt.textElideMode, width), width);
        }
        cell = { opt.font, width, opt.displayAlignment, opt.direction, opt.textElideMode, std::move(layout) };
        return *cell.layout;
    }

    mutable std::unordered_map<QString, LaidOut> m_laidOut;

    // The styles that leave a cell's text to Qt's common style; any other draws its own.
    static bool drawsCellsAsCommonStyle(const QStyle *style)
    {
        const char *name = style->metaObject()->className();
        return qstrcmp(name, "QFusionStyle") == 0 || qstrcmp(name, "QWindowsStyle") == 0;
    }

    // The text as one line of the given width; false when it does not fit.
    static bool layOut(QTextLayout &layout, const QString &text, int width)
    {
        layout.setText(text);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, 0));
        }
        layout.endLayout();
        return !line.isValid() || line.naturalTextWidth() <= width;
    }
};

// Draws an item the classic way: only the label is highlighted, the picture stays as it is. In view 0
// the picture sits centred above a label of at most two lines; in views 1 and 2 beside a one-line label.
class IconsDelegate : public QStyledItemDelegate {
public:
    explicit IconsDelegate(QObject *parent)
        : QStyledItemDelegate(parent)
    {
    }

    void setLarge(bool large) { m_large = large; }
    void setCellSize(const QSize &size) { m_cell = size; }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return m_cell; }

    // The label as drawn in a cell of this size (the model's tooltip holds the whole name).
    QStringList labelLines(const QString &text, const QFont &font, const QRect &cell) const
    {
        const QFontMetrics fm(font);
        if (m_large)
            return breakLabel(text, fm, cell.width() - 4, LargeLabelLines);
        return { fm.elidedText(text, Qt::ElideRight, cell.width() - SmallIcon - 8) };
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QRect cell = option.rect;
        const bool selected = opt.state & QStyle::State_Selected;
        const bool active = opt.state & QStyle::State_Active;
        const QPalette::ColorGroup group = active ? QPalette::Active : QPalette::Inactive;
        const QIcon icon = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
        const QString text = oneLine(opt.text);
        const QFontMetrics fm(opt.font);
        painter->save();
        painter->setFont(opt.font);

        QRect textRect;
        QStringList lines;
        if (m_large) {
            const QRect pictureRect(
                cell.left() + (cell.width() - LargeIcon) / 2, cell.top() + 2, LargeIcon, LargeIcon);
            icon.paint(painter, pictureRect, Qt::AlignCenter, selected ? QIcon::Selected : QIcon::Normal);
            lines = labelLines(text, opt.font, cell);
            int width = 0;
            for (const QString &line : lines)
                width = qMax(width, fm.horizontalAdvance(line));
            width += 4;
            textRect = QRect(cell.left() + (cell.width() - width) / 2, pictureRect.bottom() + 3, width,
                int(lines.size()) * fm.lineSpacing() + 2);
        } else {
            const QRect pictureRect(
                cell.left() + 1, cell.top() + (cell.height() - SmallIcon) / 2, SmallIcon, SmallIcon);
            icon.paint(painter, pictureRect, Qt::AlignCenter, selected ? QIcon::Selected : QIcon::Normal);
            const int left = pictureRect.right() + 3;
            lines = labelLines(text, opt.font, cell);
            textRect = QRect(left, cell.top(), fm.horizontalAdvance(lines.first()) + 4, cell.height());
        }

        if (selected) {
            painter->fillRect(textRect, opt.palette.brush(group, QPalette::Highlight));
            painter->setPen(opt.palette.color(group, QPalette::HighlightedText));
        } else {
            painter->setPen(opt.palette.color(group, QPalette::Text));
        }
        const int align = m_large ? Qt::AlignHCenter : Qt::AlignLeft;
        int y = textRect.top() + (m_large ? 1 : (textRect.height() - fm.height()) / 2);
        for (const QString &line : lines) {
            painter->drawText(QRect(textRect.left() + 2, y, textRect.width() - 4, fm.height()),
                align | Qt::AlignVCenter | Qt::TextSingleLine, line);
            y += fm.lineSpacing();
        }
        if (opt.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(opt);
            focus.rect = textRect;
            focus.backgroundColor = opt.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
            QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, opt.widget);
        }
        painter->restore();
    }

private:
    bool m_large = true;
    QSize m_cell = QSize(LargeCellWidth, 64);
};

} // namespace

// What every view of the list does alike: a left double-click, or Return on the selected item,
// raises the list's DblClick. Base is the Qt view the list shows.
template <typename Base> class OpeningView : public Base {
public:
    explicit OpeningView(ListView *owner)
        : Base(owner)
        , m_owner(owner)
    {
    }

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        // straight to the item view: QTreeView would try to expand, and an item has nothing to expand
        QAbstractItemView::mouseDoubleClickEvent(event);
        if (event->button() == Qt::LeftButton)
            m_owner->raiseDblClick(this->indexAt(event->position().toPoint()));
    }
    // A screen reader counts rows (see ItemRowsAccessible), where QTreeView numbers its accessibility
    // events by cell; and the two views share one selection, so only the one shown may speak.
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override
    {
        QAbstractItemView::currentChanged(current, previous);
        this->viewport()->update(); // the report's focus frame spans the whole row
        if (QAccessible::isActive() && current.isValid() && this->isVisible() && this->hasFocus()) {
            QAccessibleEvent event(this, QAccessible::Focus);
            event.setChild(current.row());
            QAccessible::updateAccessibility(&event);
        }
    }
    // Qt names the view as the focus only after focusInEvent, over the row it announced in there
    // (the first row, when none was current): the row that has the focus follows the view.
    void focusInEvent(QFocusEvent *event) override
    {
        Base::focusInEvent(event);
        QTimer::singleShot(0, this, [this] {
            const QModelIndex current = this->currentIndex();
            if (!QAccessible::isActive() || !this->hasFocus() || !current.isValid())
                return;
            QAccessibleEvent focus(this, QAccessible::Focus);
            focus.setChild(current.row());
            QAccessible::updateAccessibility(&focus);
        });
    }
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override
    {
        QAbstractItemView::selectionChanged(selected, deselected);
        if (!QAccessible::isActive() || !this->isVisible())
            return;
        const std::pair<const QItemSelection &, QAccessible::Event> changes[]
            = { { selected, QAccessible::SelectionAdd }, { deselected, QAccessible::SelectionRemove } };
        for (const auto &[selection, type] : changes) {
            const QModelIndex index = selection.indexes().value(0);
            if (!index.isValid())
                continue;
            QAccessibleEvent event(this, type);
            event.setChild(index.row());
            QAccessible::updateAccessibility(&event);
        }
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (isOpenKey(event) && m_owner->selectedItem()) {
            m_owner->raiseDblClick(m_owner->m_items->indexOf(m_owner->selectedItem()));
            event->accept();
            return;
        }
        Base::keyPressEvent(event);
    }

    ListView *m_owner;
};

// Views 0 to 2: one QListView set up for each.
class ListView::IconsView : public OpeningView<QListView> {
public:
    using OpeningView::OpeningView;

    IconsDelegate *iconsDelegate() const { return static_cast<IconsDelegate *>(itemDelegate()); }
};

// View 3: a row per item under the column headers.
class ListView::ReportView : public OpeningView<QTreeView> {
public:
    using OpeningView::OpeningView;
};

namespace {

// The list as a whole holds only the view in force; the name belongs to that view, where the focus
// is, so that it is heard once.
class ListViewAccessible : public QAccessibleWidget {
public:
    explicit ListViewAccessible(ListView *list)
        : QAccessibleWidget(list, QAccessible::Pane)
    {
    }

    ListView *list() const { return static_cast<ListView *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? QString() : QAccessibleWidget::text(t);
    }
    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(list()->currentView()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == list()->currentView() ? 0 : -1;
    }
};

QAccessibleInterface *listViewFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("ListView"))
        return new ListViewAccessible(static_cast<ListView *>(object));
    auto *owner = qobject_cast<ListView *>(object ? object->parent() : nullptr);
    if (!owner)
        return nullptr;
    auto *view = static_cast<QAbstractItemView *>(object);
    if (className == QLatin1String("QListView"))
        return new ItemRowsAccessible(view, owner, ItemRowsAccessible::NameOnly);
    if (className == QLatin1String("QTreeView"))
        return new ItemRowsAccessible(view, owner, ItemRowsAccessible::Columns);
    return nullptr;
}

} // namespace

ListView::ListView(QWidget *parent)
    : QStackedWidget(parent)
    , m_headers(new ColumnHeaders(this))
    , m_items(new ListItems(m_headers, this))
    , m_iconsView(new IconsView(this))
    , m_reportView(new ReportView(this))
{
    QAccessible::installFactory(listViewFactory); // Qt keeps each factory once, however often it is given
    m_iconsView->setItemDelegate(new IconsDelegate(m_iconsView));
    m_reportView->setItemDelegate(new ReportDelegate(m_reportView));
    m_iconsView->setModel(m_items);
    m_iconsView->setModelColumn(0);
    m_iconsView->setUniformItemSizes(true);
    m_iconsView->setLayoutMode(QListView::Batched);
    m_iconsView->setBatchSize(2000);
    m_iconsView->setMovement(QListView::Static);
    m_iconsView->setResizeMode(QListView::Adjust);
    m_iconsView->setWrapping(true);
    m_iconsView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_iconsView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_iconsView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_iconsView->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_iconsView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    m_reportView->setModel(m_items);
    // both views work on one selection, so switching keeps the selection and the current item
    QItemSelectionModel *own = m_reportView->selectionModel();
    m_reportView->setSelectionModel(m_iconsView->selectionModel());
    delete own;
    m_reportView->setRootIsDecorated(false);
    m_reportView->setItemsExpandable(false);
    m_reportView->setUniformRowHeights(true);
    m_reportView->setAllColumnsShowFocus(true);
    m_reportView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_reportView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_reportView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_reportView->setIconSize(QSize(SmallIcon, SmallIcon));
    m_reportView->setTextElideMode(Qt::ElideRight);
    QHeaderView *header = m_reportView->header();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int column = 0; column < ListItems::ColumnCount; ++column)
        applyColumn(column + 1);
    connect(header, &QHeaderView::sectionResized, this,
        [this](int logical, int, int newSize) { m_headers->setWidth(logical + 1, newSize); });

    addWidget(m_iconsView);
    addWidget(m_reportView);

    connect(m_headers, &ColumnHeaders::headerAdded, this, &ListView::applyColumn);
    connect(m_headers, &ColumnHeaders::widthChanged, this, [this](int index, int width) {
        if (m_reportView->header()->sectionSize(index - 1) != width)
            m_reportView->header()->resizeSection(index - 1, width);
    });
    connect(m_items, &QAbstractItemModel::rowsInserted, this,
        [this](const QModelIndex &, int first, int last) { widenGridFor(first, last); });
    connect(m_items, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
            if (topLeft.column() == 0)
                widenGridFor(topLeft.row(), bottomRight.row());
        });
    connect(m_items, &QAbstractItemModel::modelReset, this, [this] {
        m_widestText = 0;
        m_widestStale = false;
        updateGrid();
    });

    applyView();
}

ListView::~ListView() = default;

void ListView::setIcons(ImageList *icons)
{
    m_items->setIcons(icons);
}

void ListView::setSmallIcons(ImageList *smallIcons)
{
    m_items->setSmallIcons(smallIcons);
}

void ListView::setView(int view)
{
    if (view < lvwIcon || view > lvwReport || view == m_view)
        return;
    m_view = view;
    applyView();
    Q_EMIT viewChanged(m_view);
}

void ListView::applyView()
{
    const bool hadFocus = currentView()->hasFocus() || m_iconsView->hasFocus() || m_reportView->hasFocus();
    if (m_view == lvwReport) {
        setCurrentWidget(m_reportView);
    } else {
        // the same QListView serves views 0 to 2; its settings make the difference
        m_iconsView->setViewMode(m_view == lvwIcon ? QListView::IconMode : QListView::ListMode);
        m_iconsView->setMovement(QListView::Static);
        m_iconsView->setFlow(m_view == lvwList ? QListView::TopToBottom : QListView::LeftToRight);
        m_iconsView->setWrapping(true);
        m_iconsView->setResizeMode(QListView::Adjust);
        const int size = m_view == lvwIcon ? LargeIcon : SmallIcon;
        m_iconsView->setIconSize(QSize(size, size));
        m_iconsView->iconsDelegate()->setLarge(m_view == lvwIcon);
        updateGrid();
        setCurrentWidget(m_iconsView);
    }
    QAbstractItemView *shown = currentView();
    setFocusProxy(shown);
    if (hadFocus)
        shown->setFocus();
    const QModelIndex current = shown->selectionModel()->currentIndex();
    if (current.isValid())
        shown->scrollTo(current);
}

void ListView::applyColumn(int index)
{
    const int column = index - 1;
    if (column < 0 || column >= ListItems::ColumnCount)
        return;
    const bool present = index <= m_headers->count();
    // showing a hidden section gives it the default size, which reaches the headers through
    // sectionResized: the width has to be read first
    const int width = m_headers->item(index).width;
    m_reportView->setColumnHidden(column, !present);
    if (present)
        m_reportView->header()->resizeSection(column, width);
}

void ListView::widenGridFor(int first, int last)
{
    // Only the list (View 2) sizes its columns by the widest name. In the other views the names are
    // measured when the list is shown, so a long batch of items costs no text layout.
    if (m_view != lvwList) {
        m_widestStale = true;
        return;
    }
    const QFontMetrics fm(m_iconsView->font());
    int widest = m_widestText;
    for (int row = first; row <= last; ++row) {
        if (const ListItem *it = m_items->item(row + 1))
            widest = qMax(widest, fm.horizontalAdvance(oneLine(it->text())));
    }
    if (widest != m_widestText) {
        m_widestText = widest;
        if (m_view == lvwList)
            updateGrid();
    }
}

void ListView::updateGrid()
{
    const QFontMetrics fm(m_iconsView->font());
    QSize cell;
    if (m_view == lvwIcon) {
        cell = QSize(LargeCellWidth, 2 + LargeIcon + 3 + LargeLabelLines * fm.lineSpacing() + 6);
    } else {
        // the list's columns follow the longest name; the small icons keep their grid
        if (m_view == lvwList && m_widestStale) {
            m_widestStale = false;
            for (int row = 1; row <= m_items->count(); ++row)
                m_widestText = qMax(m_widestText, fm.horizontalAdvance(oneLine(m_items->item(row)->text())));
        }
        const int label = m_view == lvwSmallIcon ? SmallIconLabelChars * fm.averageCharWidth() : m_widestText;
        const int width = qBound(MinSmallCellWidth, 1 + SmallIcon + 3 + label + 4 + 8, MaxSmallCellWidth);
        cell = QSize(width, qMax(SmallIcon + 2, fm.height() + 2));
    }
    if (m_iconsView->gridSize() == cell)
        return;
    m_iconsView->iconsDelegate()->setCellSize(cell);
    m_iconsView->setGridSize(cell);
}

ListItem *ListView::selectedItem() const
{
    const QModelIndexList selected = m_iconsView->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? nullptr : m_items->itemFromIndex(selected.first());
}

void ListView::setSelectedItem(ListItem *item)
{
    QItemSelectionModel *selection = m_iconsView->selectionModel();
    const QModelIndex index = m_items->indexOf(item);
    if (!index.isValid()) {
        selection->clearSelection();
        return;
    }
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    currentView()->scrollTo(index);
}

ListItem *ListView::dblClickItem() const
{
    return m_items->itemFromIndex(m_dblClickIndex);
}

void ListView::raiseDblClick(const QModelIndex &index)
{
    m_dblClickIndex = index;
    Q_EMIT DblClick();
}

QAbstractItemView *ListView::currentView() const
{
    return m_view == lvwReport ? static_cast<QAbstractItemView *>(m_reportView)
                               : static_cast<QAbstractItemView *>(m_iconsView);
}

ListItem *ListView::itemAt(const QPoint &viewportPos) const
{
    return m_items->itemFromIndex(currentView()->indexAt(viewportPos));
}

QRect ListView::itemRect(const ListItem *item) const
{
    const QModelIndex index = m_items->indexOf(item);
    return index.isValid() ? currentView()->visualRect(index) : QRect();
}
