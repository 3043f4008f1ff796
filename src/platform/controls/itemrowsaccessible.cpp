// SPDX-License-Identifier: MIT
#include "itemrowsaccessible.h"

#include <QAbstractItemView>
#include <QPersistentModelIndex>
#include <QPointer>

namespace {

QString oneLine(QString text)
{
    for (QChar &c : text)
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    return text;
}

// One row of the view: one list item, whatever the number of columns.
class ItemRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ItemRowAccessible(QAbstractItemView *view, const QModelIndex &index, ItemRowsAccessible::Reading reading)
        : m_view(view)
        , m_index(index)
        , m_reading(reading)
    {
    }

    int row() const { return m_index.row(); }
    QModelIndex cell(int column) const { return QModelIndex(m_index).siblingAtColumn(column); }

    bool isValid() const override { return m_view && m_index.isValid(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_view); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return QString();
        const QAbstractItemModel *model = m_index.model();
        QString name = oneLine(cell(0).data().toString());
        if (m_reading == ItemRowsAccessible::Columns) {
            for (int column = 1; column < model->columnCount(m_index.parent()); ++column) {
                const QString value = oneLine(cell(column).data().toString());
                if (value.isEmpty())
                    continue;
                const QString header = model->headerData(column, Qt::Horizontal).toString();
                name += header.isEmpty() ? QStringLiteral(", %1").arg(value)
                                         : QStringLiteral(", %1: %2").arg(header, value);
            }
        }
        return name;
    }
    void setText(QAccessible::Text, const QString &) override { }

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        QRect area = m_view->visualRect(cell(0));
        if (m_reading == ItemRowsAccessible::Columns) {
            for (int column = 1; column < m_index.model()->columnCount(m_index.parent()); ++column)
                area |= m_view->visualRect(cell(column));
        }
        area &= m_view->viewport()->rect();
        if (area.isEmpty())
            return QRect();
        return QRect(m_view->viewport()->mapToGlobal(area.topLeft()), area.size());
    }

    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.focusable = true;
        const QItemSelectionModel *selection = m_view->selectionModel();
        state.selected = selection && selection->isRowSelected(m_index.row(), m_index.parent());
        state.focused = m_view->hasFocus() && m_view->currentIndex().row() == m_index.row();
        if (!m_view->visualRect(m_index).intersects(m_view->viewport()->rect())) {
            state.invisible = true;
            state.offscreen = true;
        }
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                    : nullptr;
    }

    // Selecting is the one action: opening stays with the keys and the double-click of the view.
    QStringList actionNames() const override { return { setFocusAction() }; }
    void doAction(const QString &actionName) override
    {
        if (actionName != setFocusAction() || !isValid())
            return;
        m_view->setFocus(Qt::OtherFocusReason);
        m_view->selectionModel()->setCurrentIndex(
            cell(0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_view->scrollTo(m_index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<QAbstractItemView> m_view;
    QPersistentModelIndex m_index;
    ItemRowsAccessible::Reading m_reading;
};

} // namespace

ItemRowsAccessible::ItemRowsAccessible(QAbstractItemView *view, QWidget *nameSource, Reading reading)
    : QAccessibleWidget(view, QAccessible::List)
    , m_nameSource(nameSource)
    , m_reading(reading)
{
}

ItemRowsAccessible::~ItemRowsAccessible()
{
    for (const QAccessible::Id id : std::as_const(m_rows))
        QAccessible::deleteAccessibleInterface(id);
}

QAbstractItemView *ItemRowsAccessible::view() const
{
    return static_cast<QAbstractItemView *>(widget());
}

QString ItemRowsAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty() && m_nameSource)
        return m_nameSource->accessibleName();
    return QAccessibleWidget::text(t);
}

int ItemRowsAccessible::childCount() const
{
    const QAbstractItemModel *model = view()->model();
    return model ? model->rowCount(view()->rootIndex()) : 0;
}

QAccessibleInterface *ItemRowsAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // one interface per row while the row stays where it is; after a reset or a move it is made anew
    if (const QAccessible::Id id = m_rows.value(index)) {
        auto *cached = static_cast<ItemRowAccessible *>(QAccessible::accessibleInterface(id));
        if (cached && cached->isValid() && cached->row() == index)
            return cached;
        QAccessible::deleteAccessibleInterface(id);
        m_rows.remove(index);
    }
    const QModelIndex modelIndex = view()->model()->index(index, 0, view()->rootIndex());
    auto *row = new ItemRowAccessible(view(), modelIndex, m_reading);
    m_rows.insert(index, QAccessible::registerAccessibleInterface(row));
    return row;
}

int ItemRowsAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child || child->role() != QAccessible::ListItem || child->parent() != this)
        return -1;
    const int row = static_cast<const ItemRowAccessible *>(child)->row();
    return QAccessible::accessibleInterface(m_rows.value(row)) == child ? row : -1;
}

QAccessibleInterface *ItemRowsAccessible::childAt(int x, int y) const
{
    const QPoint pos = view()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = view()->indexAt(pos);
    return index.isValid() ? child(index.row()) : nullptr;
}

QAccessibleInterface *ItemRowsAccessible::focusChild() const
{
    const QModelIndex current = view()->currentIndex();
    return view()->hasFocus() && current.isValid() ? child(current.row()) : nullptr;
}
