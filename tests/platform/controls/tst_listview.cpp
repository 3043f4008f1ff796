// SPDX-License-Identifier: MIT
#include "listview.h"

#include "imagelist.h"
#include "useractions.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QHeaderView>
#include <QListView>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QStyledItemDelegate>
#include <QTest>
#include <QToolTip>
#include <QTreeView>

class TstListView : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ImageList> m_large;
    std::unique_ptr<ImageList> m_small;
    std::unique_ptr<ListView> m_view;

    ListItems *items() const { return m_view->listItems(); }
    QWidget *viewport() const { return m_view->currentView()->viewport(); }
    // Centre of the item in the view shown, once the view has laid it out.
    QPoint centreOf(const ListItem *item) const;
    QPoint emptySpot() const { return viewport()->rect().bottomRight() - QPoint(4, 4); }
    static void addViewRows();

private Q_SLOTS:
    void init();
    void cleanup();

    void viewPropertySelectsTheView();
    void everyViewShowsTheSameItemsInOrder_data();
    void everyViewShowsTheSameItemsInOrder();
    void switchingKeepsTheSelection();
    void modelExposesColumnsAndPath();
    void doubleClickOnItemRaisesDblClickForIt_data();
    void doubleClickOnItemRaisesDblClickForIt();
    void doubleClickOnEmptyAreaNamesNoItem_data();
    void doubleClickOnEmptyAreaNamesNoItem();
    void returnOpensTheSelectedItem();
    void clearForgetsTheDoubleClickedItem();
    void smallIconsKeepTheirGridWithALongName();
    void cutLabelShowsTheWholeNameAsTooltip_data();
    void cutLabelShowsTheWholeNameAsTooltip();
    void screenReaderFindsOneItemPerFile_data();
    void screenReaderFindsOneItemPerFile();
    void screenReaderFollowsSelectionAndItemsAnew();
    void labelWithALineBreakIsDrawnAsWithABlank_data();
    void labelWithALineBreakIsDrawnAsWithABlank();
    void reportRowIsOneLineWhateverBreaksTheNameHolds_data();
    void reportRowIsOneLineWhateverBreaksTheNameHolds();
    void reportCellsLookAsTheStyleDrawsThem_data();
    void reportCellsLookAsTheStyleDrawsThem();
    void reportCellsTakeANewFont();
    void largeIconLabelTakesAtMostTwoLines();
};

void TstListView::addViewRows()
{
    QTest::addColumn<int>("view");
    QTest::newRow("large icons") << int(ListView::lvwIcon);
    QTest::newRow("small icons") << int(ListView::lvwSmallIcon);
    QTest::newRow("list") << int(ListView::lvwList);
    QTest::newRow("report") << int(ListView::lvwReport);
}

void TstListView::init()
{
    m_large = std::make_unique<ImageList>(QSize(32, 32));
    m_small = std::make_unique<ImageList>(QSize(16, 16));
    QPixmap large(32, 32), small(16, 16);
    large.fill(Qt::blue);
    small.fill(Qt::red);
    QVERIFY(m_large->add("datei", large));
    QVERIFY(m_small->add("datei", small));

    m_view = std::make_unique<ListView>();
    m_view->resize(400, 300);
    m_view->setIcons(m_large.get());
    m_view->setSmallIcons(m_small.get());
    ColumnHeaders *headers = m_view->columnHeaders();
    headers->add("Dateiname", 150);
    headers->add("Datum", 120);
    headers->add("Größe", 60, Qt::AlignRight);
    // insertion order, not alphabetical: the views must keep it
    for (const char *name : { "b.txt", "a.txt", "c.txt" }) {
        ListItem *item = items()->add(QString::fromLatin1(name), "datei", "datei");
        item->setSubItem(1, "01.02.2024 10:11:12");
        item->setSubItem(2, QString::number(item->index() * 100));
        item->setPath(QByteArray("/dir/\xe9") + name);
    }
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void TstListView::cleanup()
{
    m_view.reset();
    m_small.reset();
    m_large.reset();
}

QPoint TstListView::centreOf(const ListItem *item) const
{
    // the icon views lay their items out in batches, after the event loop ran
    if (!QTest::qWaitFor([&] { return !m_view->itemRect(item).isEmpty(); }))
        qWarning("item %d is not laid out", item->index());
    return m_view->itemRect(item).center();
}

void TstListView::viewPropertySelectsTheView()
{
    QSignalSpy changed(m_view.get(), &ListView::viewChanged);
    for (int view : { 3, 0, 2, 1 }) {
        QVERIFY(m_view->setProperty("View", view));
        QCOMPARE(m_view->property("View").toInt(), view);
        QCOMPARE(m_view->view(), view);
    }
    QCOMPARE(changed.size(), 4);
    // the same view again and values outside 0..3 change nothing
    m_view->setView(1);
    m_view->setView(4);
    m_view->setView(-1);
    QCOMPARE(m_view->view(), 1);
    QCOMPARE(changed.size(), 4);
}

void TstListView::everyViewShowsTheSameItemsInOrder_data()
{
    addViewRows();
}

void TstListView::everyViewShowsTheSameItemsInOrder()
{
    QFETCH(int, view);
    m_view->setView(view);
    QAbstractItemView *shown = m_view->currentView();
    QVERIFY(shown->isVisible());
    QCOMPARE(shown->model(), items());
    QCOMPARE(shown->iconSize(), view == ListView::lvwIcon ? QSize(32, 32) : QSize(16, 16));
    // every item is where a user finds it: under its own rectangle, in insertion order
    QStringList seen;
    for (int i = 1; i <= items()->count(); ++i) {
        const ListItem *item = items()->item(i);
        QCOMPARE(m_view->itemAt(centreOf(item)), item);
        seen.append(item->text());
    }
    QCOMPARE(seen, (QStringList { "b.txt", "a.txt", "c.txt" }));
    if (view == ListView::lvwReport) {
        // the report's columns take the headers' widths
        for (int column = 0; column < 3; ++column)
            QCOMPARE(shown->model()->headerData(column, Qt::Horizontal).toString(),
                m_view->columnHeaders()->item(column + 1).text);
        QCOMPARE(static_cast<QTreeView *>(shown)->columnWidth(0), 150);
        QCOMPARE(static_cast<QTreeView *>(shown)->columnWidth(2), 60);
    }
}

void TstListView::switchingKeepsTheSelection()
{
    m_view->setView(ListView::lvwIcon);
    ListItem *second = items()->item(2);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, centreOf(second));
    QCOMPARE(m_view->selectedItem(), second);
    for (int view : { ListView::lvwSmallIcon, ListView::lvwList, ListView::lvwReport, ListView::lvwIcon,
             ListView::lvwReport }) {
        m_view->setView(view);
        QCOMPARE(m_view->selectedItem(), second);
        QCOMPARE(m_view->currentView()->currentIndex().row(), 1);
        QVERIFY(m_view->currentView()->selectionModel()->isRowSelected(1, {}));
        QCOMPARE(items()->count(), 3);
        QCOMPARE(items()->item(1)->text(), QStringLiteral("b.txt"));
    }
    // a selection made in one view shows in the next
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, centreOf(items()->item(3)));
    m_view->setView(ListView::lvwSmallIcon);
    QCOMPARE(m_view->selectedItem(), items()->item(3));
}

void TstListView::modelExposesColumnsAndPath()
{
    const QHash<int, QByteArray> roles = items()->roleNames();
    const int pathRole = roles.key("path", -1);
    QVERIFY(pathRole != -1);
    QCOMPARE(items()->columnCount(), 3);
    QCOMPARE(items()->rowCount(), 3);
    const QModelIndex first = items()->index(0, 0);
    QCOMPARE(first.data().toString(), QStringLiteral("b.txt"));
    QCOMPARE(first.data(pathRole).toByteArray(),
        QByteArray("/dir/\xe9"
                   "b.txt"));
    QCOMPARE(items()->index(0, 1).data().toString(), QStringLiteral("01.02.2024 10:11:12"));
    QCOMPARE(items()->index(2, 2).data().toString(), QStringLiteral("300"));
    // the size column is right-aligned, as its header asks
    QVERIFY(Qt::Alignment(items()->index(0, 2).data(Qt::TextAlignmentRole).toInt()) & Qt::AlignRight);
    QVERIFY(!(Qt::Alignment(items()->index(0, 0).data(Qt::TextAlignmentRole).toInt()) & Qt::AlignRight));
    // the picture comes in both sizes, so each view draws the one it needs
    const QIcon icon = qvariant_cast<QIcon>(first.data(Qt::DecorationRole));
    QCOMPARE(icon.pixmap(32, 32).toImage().pixelColor(5, 5), QColor(Qt::blue));
    QCOMPARE(icon.pixmap(16, 16).toImage().pixelColor(5, 5), QColor(Qt::red));
}

void TstListView::doubleClickOnItemRaisesDblClickForIt_data()
{
    addViewRows();
}

void TstListView::doubleClickOnItemRaisesDblClickForIt()
{
    QFETCH(int, view);
    m_view->setView(view);
    QSignalSpy dblClick(m_view.get(), &ListView::DblClick);
    ListItem *third = items()->item(3);
    ListItem *seenSelected = nullptr;
    ListItem *seenItem = nullptr;
    connect(m_view.get(), &ListView::DblClick, this, [&] {
        seenSelected = m_view->selectedItem();
        seenItem = m_view->dblClickItem();
    });
    doubleClick(viewport(), centreOf(third));
    QCOMPARE(dblClick.size(), 1);
    // the first click of the double-click selected the item before the handler ran
    QCOMPARE(seenSelected, third);
    QCOMPARE(seenItem, third);
}

void TstListView::doubleClickOnEmptyAreaNamesNoItem_data()
{
    addViewRows();
}

void TstListView::doubleClickOnEmptyAreaNamesNoItem()
{
    QFETCH(int, view);
    m_view->setView(view);
    ListItem *first = items()->item(1);
    doubleClick(viewport(), centreOf(first));
    QCOMPARE(m_view->dblClickItem(), first);

    QSignalSpy dblClick(m_view.get(), &ListView::DblClick);
    QCOMPARE(m_view->itemAt(emptySpot()), nullptr);
    doubleClick(viewport(), emptySpot());
    QCOMPARE(dblClick.size(), 1);
    QCOMPARE(m_view->dblClickItem(), nullptr);
    // a right double-click raises nothing
    doubleClick(viewport(), centreOf(first), Qt::RightButton);
    QCOMPARE(dblClick.size(), 1);
}

void TstListView::returnOpensTheSelectedItem()
{
    QSignalSpy dblClick(m_view.get(), &ListView::DblClick);
    m_view->currentView()->setFocus();
    // without a selected item Return does nothing
    QTest::keyClick(m_view->currentView(), Qt::Key_Return);
    QCOMPARE(dblClick.size(), 0);

    for (int view : { ListView::lvwReport, ListView::lvwIcon }) {
        m_view->setView(view);
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, centreOf(items()->item(2)));
        QTest::keyClick(m_view->currentView(), Qt::Key_End);
        ListItem *selected = m_view->selectedItem();
        QVERIFY(selected && selected != items()->item(2));
        const qsizetype before = dblClick.size();
        QTest::keyClick(m_view->currentView(), Qt::Key_Return);
        QTest::keyClick(m_view->currentView(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(dblClick.size(), before + 2);
        QCOMPARE(m_view->dblClickItem(), selected);
    }
}

void TstListView::clearForgetsTheDoubleClickedItem()
{
    doubleClick(viewport(), centreOf(items()->item(2)));
    QVERIFY(m_view->dblClickItem());
    items()->clear();
    QCOMPARE(m_view->dblClickItem(), nullptr);
    QCOMPARE(m_view->selectedItem(), nullptr);
    // new items are not taken for the old one
    items()->add("new.txt", "datei", "datei");
    items()->add("other.txt", "datei", "datei");
    QCOMPARE(m_view->dblClickItem(), nullptr);
}

static const QString longName = QStringLiteral("ein_sehr_langer_dateiname_der_nicht_in_die_spalte_passt.txt");

void TstListView::smallIconsKeepTheirGridWithALongName()
{
    m_view->setView(ListView::lvwSmallIcon);
    auto *icons = qobject_cast<QListView *>(m_view->currentView());
    QVERIFY(icons);
    const QSize grid = icons->gridSize();
    items()->add(longName, "datei", "datei");
    QCOMPARE(icons->gridSize(), grid);
    QVERIFY(grid.width() < icons->fontMetrics().horizontalAdvance(longName));
    // still rows of several columns: the second item stands beside the first, not under it
    const QRect first = m_view->itemRect(items()->item(1));
    QTRY_VERIFY(!m_view->itemRect(items()->item(4)).isEmpty());
    const QRect second = m_view->itemRect(items()->item(2));
    QCOMPARE(second.top(), first.top());
    QVERIFY(second.left() >= first.right());

    // the list's columns, in contrast, take the longest name (up to a bound)
    m_view->setView(ListView::lvwList);
    QVERIFY(icons->gridSize().width() > grid.width());
}

void TstListView::cutLabelShowsTheWholeNameAsTooltip_data()
{
    QTest::addColumn<int>("view");
    QTest::newRow("large icons") << int(ListView::lvwIcon);
    QTest::newRow("small icons") << int(ListView::lvwSmallIcon);
    QTest::newRow("list") << int(ListView::lvwList);
}

void TstListView::cutLabelShowsTheWholeNameAsTooltip()
{
    QFETCH(int, view);
    ListItem *item = items()->add(longName, "datei", "datei");
    m_view->setView(view);
    const QPoint pos = centreOf(item);
    QHelpEvent help(QEvent::ToolTip, pos, viewport()->mapToGlobal(pos));
    QCoreApplication::sendEvent(viewport(), &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), longName);
    QToolTip::hideText();
}

void TstListView::screenReaderFindsOneItemPerFile_data()
{
    addViewRows();
}

void TstListView::screenReaderFindsOneItemPerFile()
{
    QFETCH(int, view);
    m_view->setAccessibleName(QStringLiteral("Dateiliste"));
    items()->add(longName, "datei", "datei");
    m_view->setView(view);
    // the list control holds the view in force only; that view carries the name
    QAccessibleInterface *outer = QAccessible::queryAccessibleInterface(m_view.get());
    QVERIFY(outer);
    QCOMPARE(outer->childCount(), 1);
    QAccessibleInterface *list = outer->child(0);
    QVERIFY(list);
    QCOMPARE(list->object(), m_view->currentView());
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Dateiliste"));
    QCOMPARE(list->parent(), outer);
    QCOMPARE(outer->indexOfChild(list), 0);

    // one item per file, whatever the columns
    QCOMPARE(list->childCount(), 4);
    const QStringList names = view == ListView::lvwReport
        ? QStringList { QStringLiteral("b.txt, Datum: 01.02.2024 10:11:12, Größe: 100"),
              QStringLiteral("a.txt, Datum: 01.02.2024 10:11:12, Größe: 200"),
              QStringLiteral("c.txt, Datum: 01.02.2024 10:11:12, Größe: 300"),
              // empty columns are left out
              longName }
        : QStringList { "b.txt", "a.txt", "c.txt", longName };
    for (int row = 0; row < 4; ++row) {
        QAccessibleInterface *item = list->child(row);
        QVERIFY(item);
        QCOMPARE(item->role(), QAccessible::ListItem);
        QCOMPARE(item->text(QAccessible::Name), names.at(row));
        QCOMPARE(item->parent(), list);
        QCOMPARE(list->indexOfChild(item), row);
        QCOMPARE(list->child(row), item);
    }
    // the item's place on the screen is where the user sees it
    const ListItem *second = items()->item(2);
    const QPoint centre = centreOf(second);
    QAccessibleInterface *item = list->child(1);
    QVERIFY(item->rect().contains(viewport()->mapToGlobal(centre)));
    const QPoint global = viewport()->mapToGlobal(centre);
    QCOMPARE(list->childAt(global.x(), global.y()), item);
}

void TstListView::screenReaderFollowsSelectionAndItemsAnew()
{
    m_view->setView(ListView::lvwReport);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(m_view->currentView());
    QAccessibleInterface *third = list->child(2);
    QVERIFY(!third->state().selected);
    // the item's one action selects it, as a click does
    QVERIFY(third->actionInterface());
    third->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    QCOMPARE(m_view->selectedItem(), items()->item(3));
    QVERIFY(third->state().selected);
    QTRY_VERIFY(third->state().focused);
    QCOMPARE(list->focusChild(), third);

    // a new filling gives new items
    items()->clear();
    QCOMPARE(list->childCount(), 0);
    items()->add("neu.txt", "datei", "datei");
    QCOMPARE(list->childCount(), 1);
    QCOMPARE(list->child(0)->text(QAccessible::Name), QStringLiteral("neu.txt"));
    QVERIFY(list->child(0)->isValid());
}

void TstListView::labelWithALineBreakIsDrawnAsWithABlank_data()
{
    addViewRows();
}

void TstListView::labelWithALineBreakIsDrawnAsWithABlank()
{
    QFETCH(int, view);
    m_view->setView(view);
    ListItem *item = items()->item(2);
    centreOf(item); // laid out
    item->setText(QStringLiteral("zwei Zeilen.txt"));
    const QImage blank = viewport()->grab().toImage();
    for (const QString &lineBreak : { u"\n"_qs, u"\r\n"_qs, u"\r"_qs, u"\u2028"_qs, u"\u2029"_qs }) {
        item->setText(u"zwei"_qs + lineBreak + u"Zeilen.txt"_qs);
        QVERIFY2(viewport()->grab().toImage() == blank, qPrintable(QString(lineBreak).toUtf8().toHex()));
    }
}

void TstListView::reportRowIsOneLineWhateverBreaksTheNameHolds_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("line feed") << u"zwei\nZeilen.txt"_qs;
    QTest::newRow("carriage return, line feed") << u"zwei\r\nZeilen.txt"_qs;
    QTest::newRow("carriage return") << u"zwei\rZeilen.txt"_qs;
    QTest::newRow("line separator") << u"zwei\u2028Zeilen.txt"_qs;
    QTest::newRow("paragraph separator") << u"zwei\u2029Zeilen.txt"_qs;
}

void TstListView::reportRowIsOneLineWhateverBreaksTheNameHolds()
{
    QFETCH(QString, name);
    m_view->setView(ListView::lvwReport);
    ListItem *odd = items()->add(name, "datei", "datei");
    QAbstractItemView *report = m_view->currentView();
    QStyleOptionViewItem option;
    option.initFrom(report);
    option.font = report->font();
    option.decorationSize = report->iconSize();
    option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    QAbstractItemDelegate *delegate = report->itemDelegate();
    const QSize plain = delegate->sizeHint(option, items()->indexOf(items()->item(1)));
    const QSize broken = delegate->sizeHint(option, items()->indexOf(odd));
    QCOMPARE(broken.height(), plain.height());
    // the tooltip still holds the name as it is
    QCOMPARE(items()->indexOf(odd).data(Qt::ToolTipRole).toString(), name);
}

void TstListView::reportCellsLookAsTheStyleDrawsThem_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("selected");
    for (const QString &style : { u"Fusion"_qs, u"Windows"_qs }) {
        QTest::newRow(qPrintable(style)) << style << false;
        QTest::newRow(qPrintable(style + u", a row selected"_qs)) << style << true;
    }
}

// The report draws a cell's text itself; the cells must look exactly as the style's own drawing:
// elided or not, left or right aligned, right to left, with a tab.
void TstListView::reportCellsLookAsTheStyleDrawsThem()
{
    QFETCH(QString, style);
    QFETCH(bool, selected);
    m_view->setView(ListView::lvwReport);
    QAbstractItemView *report = m_view->currentView();
    QStyle *look = QStyleFactory::create(style);
    QVERIFY(look);
    look->setParent(m_view.get());
    report->setStyle(look);
    const QStringList names = { u"a"_qs, u"ein sehr langer Dateiname, der gekürzt werden muss.txt"_qs,
        u"\u0627\u0644\u0639\u0631\u0628\u064a\u0629.txt"_qs, u"mit\tTab"_qs, u"äöü ß.txt"_qs, u""_qs,
        u"100"_qs }; // the text of a size as well, in a column of another width and alignment
    for (const QString &name : names) {
        ListItem *item = items()->add(name, "datei", "datei");
        item->setSubItem(1, u"24.12.2026 12:00:00 und ein Rest, der nicht passt"_qs);
        // sizes of ever more digits, the shift kept inside 64 bits
        item->setSubItem(2, QString::number(Q_INT64_C(1) << (item->index() * 7 % 63)));
    }
    if (selected)
        m_view->setSelectedItem(items()->item(5));
    QTRY_VERIFY(!m_view->itemRect(items()->item(items()->count())).isEmpty());
    // drawn once, then again after the first column has narrowed: what is laid out for one width is
    // not drawn in another
    for (const int nameWidth : { 150, 70 }) {
        static_cast<QTreeView *>(report)->header()->resizeSection(0, nameWidth);
        const QImage own = viewport()->grab().toImage();
        QStyledItemDelegate styles;
        QAbstractItemDelegate *ownDelegate = report->itemDelegate();
        report->setItemDelegate(&styles);
        const QImage reference = viewport()->grab().toImage();
        report->setItemDelegate(ownDelegate);
        QCOMPARE(own, reference);
    }
}

// A font given to the list after its cells were drawn: every cell is drawn in the new one, as the
// style draws it.
void TstListView::reportCellsTakeANewFont()
{
    m_view->setView(ListView::lvwReport);
    QAbstractItemView *report = m_view->currentView();
    QStyle *look = QStyleFactory::create(u"Fusion"_qs);
    QVERIFY(look);
    look->setParent(m_view.get());
    report->setStyle(look);
    QTRY_VERIFY(!m_view->itemRect(items()->item(3)).isEmpty());
    viewport()->grab(); // the cells drawn, and their texts laid out, in the first font
    QFont bigger = m_view->font();
    bigger.setPointSizeF(bigger.pointSizeF() * 1.5);
    bigger.setBold(true);
    m_view->setFont(bigger);
    QCOMPARE(report->font(), bigger);
    const QImage own = viewport()->grab().toImage();
    QStyledItemDelegate styles;
    QAbstractItemDelegate *ownDelegate = report->itemDelegate();
    report->setItemDelegate(&styles);
    const QImage reference = viewport()->grab().toImage();
    report->setItemDelegate(ownDelegate);
    QCOMPARE(own, reference);
}

// Large icons: under the picture a label of at most two lines, the cell no taller than that; a name
// too long for them is cut at the end of the second line.
void TstListView::largeIconLabelTakesAtMostTwoLines()
{
    m_view->setView(ListView::lvwIcon);
    ListItem *item = items()->add(longName, "datei", "datei");
    centreOf(item); // laid out
    const QRect cell = m_view->itemRect(item);
    const QFontMetrics fm(m_view->currentView()->font());
    const int labelTop = cell.top() + 2 + 32 + 3; // under the picture and its margins
    QVERIFY2(cell.height() < 32 + 3 * fm.lineSpacing(), qPrintable(QString::number(cell.height())));

    // the label's ink: on two lines, none below them
    const QImage shown = viewport()->grab().toImage();
    const QColor paper = shown.pixelColor(cell.left() + 1, cell.bottom());
    const auto inkOnRows = [&](int from, int to) {
        for (int y = std::max(from, 0); y <= std::min(to, shown.height() - 1); ++y) {
            for (int x = cell.left(); x <= cell.right(); ++x) {
                if (shown.pixelColor(x, y) != paper)
                    return true;
            }
        }
        return false;
    };
    QVERIFY(inkOnRows(labelTop + fm.lineSpacing() + 1, labelTop + 2 * fm.lineSpacing()));
    QVERIFY(!inkOnRows(labelTop + 2 * fm.lineSpacing() + 3, cell.bottom()));
}

QTEST_MAIN(TstListView)
#include "tst_listview.moc"
