// SPDX-License-Identifier: MIT
#include "listview.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyleFactory>
#include <QTest>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

// Every allocation of this program through operator new counted while it lives: what the list keeps
// of the cells it drew is memory it holds. (Linux only: there every library's new and delete come
// here, so what one allocates and another frees is counted both ways.)
namespace {

std::atomic<long long> liveBytes { 0 };
constexpr std::size_t header = alignof(std::max_align_t);

void *allocate(std::size_t size)
{
    void *block = std::malloc(size + header);
    if (!block)
        return nullptr;
    *static_cast<std::size_t *>(block) = size;
    liveBytes += static_cast<long long>(size);
    return static_cast<char *>(block) + header;
}

void release(void *p) noexcept
{
    if (!p)
        return;
    void *block = static_cast<char *>(p) - header;
    liveBytes -= static_cast<long long>(*static_cast<std::size_t *>(block));
    std::free(block);
}

} // namespace

void *operator new(std::size_t size)
{
    if (void *p = allocate(size))
        return p;
    throw std::bad_alloc();
}
void *operator new[](std::size_t size)
{
    return operator new(size);
}
void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    return allocate(size);
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept
{
    return allocate(size);
}
void operator delete(void *p) noexcept
{
    release(p);
}
void operator delete[](void *p) noexcept
{
    release(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    release(p);
}
void operator delete[](void *p, std::size_t) noexcept
{
    release(p);
}
void operator delete(void *p, const std::nothrow_t &) noexcept
{
    release(p);
}
void operator delete[](void *p, const std::nothrow_t &) noexcept
{
    release(p);
}

// The report keeps a cell's text laid out, so that a row drawn again is not shaped anew; over a long
// session of ever new directories what it keeps stays bounded.
class TstReportCellMemory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cellsOfManyListingsDoNotPileUp();
};

void TstReportCellMemory::cellsOfManyListingsDoNotPileUp()
{
    ListView list;
    list.resize(400, 300);
    list.columnHeaders()->add(QStringLiteral("Dateiname"), 150);
    list.columnHeaders()->add(QStringLiteral("Datum"), 120);
    list.columnHeaders()->add(QStringLiteral("Größe"), 60, Qt::AlignRight);
    list.setView(ListView::lvwReport);
    QAbstractItemView *report = list.currentView();
    // a style that leaves the cells' text to Qt's common style: the list lays it out itself
    QStyle *look = QStyleFactory::create(QStringLiteral("Fusion"));
    QVERIFY(look);
    look->setParent(&list);
    report->setStyle(look);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));

    QImage canvas(150, 20, QImage::Format_ARGB32_Premultiplied);
    QStyleOptionViewItem option;
    option.initFrom(report);
    option.widget = report;
    option.font = report->font();
    option.fontMetrics = QFontMetrics(option.font);
    option.rect = canvas.rect();
    option.features = QStyleOptionViewItem::HasDisplay;
    option.state &= ~QStyle::State_HasFocus; // as for every cell but the current one
    // one listing: a directory of names never seen before, each cell drawn as the view draws it
    constexpr int namesPerListing = 1000;
    int listing = 0;
    const auto showListing = [&] {
        ListItems *items = list.listItems();
        items->clear();
        for (int i = 0; i < namesPerListing; ++i)
            items->add(QStringLiteral("datei_%1_%2.txt").arg(listing).arg(i), QString(), QString());
        QPainter painter(&canvas);
        for (int row = 0; row < namesPerListing; ++row)
            report->itemDelegate()->paint(&painter, option, items->index(row, 0));
        painter.end();
        items->clear();
        ++listing;
    };

    const long long atStart = liveBytes;
    for (int i = 0; i < 4; ++i)
        showListing();
    // the texts of some thousand cells are kept by now
    const long long keptOfFour = liveBytes - atStart;
    QVERIFY(keptOfFour > 0);
    for (int i = 0; i < 36; ++i)
        showListing();
    // ten times the names: what is kept has not grown with them
    const long long keptOfForty = liveBytes - atStart;
    QVERIFY2(keptOfForty < 5 * keptOfFour,
        qPrintable(
            QStringLiteral("%1 bytes kept after 4 listings, %2 after 40").arg(keptOfFour).arg(keptOfForty)));
}

QTEST_MAIN(TstReportCellMemory)
#include "tst_reportcellmemory.moc"
