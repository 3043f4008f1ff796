// SPDX-License-Identifier: MIT
#include "imagelist.h"
#include "treeview.h"

#include <QTest>

#include <memory>

namespace {

const QColor pictureColour(255, 0, 0); // nothing else in the tree is drawn in it

// The tree as it was drawn, read pixel by pixel in viewport coordinates.
class Drawn {
public:
    explicit Drawn(const QImage &image, const QColor &base)
        : m_image(image.convertToFormat(QImage::Format_RGB32))
        , m_base(base.rgb())
    {
    }

    QColor at(int x, int y) const { return m_image.pixelColor(x, y); }
    // Anything drawn over the background: a dot of a line, the box, its sign.
    bool ink(int x, int y) const { return m_image.pixel(x, y) != m_base; }
    bool isPicture(int x, int y) const { return at(x, y) == pictureColour; }
    const QImage &image() const { return m_image; }

    // A dotted line: ink on every other pixel and background between, at least one dot.
    bool dottedDown(int x, int top, int bottom) const
    {
        return dotted(top, bottom, [&](int i) { return ink(x, i); });
    }
    bool dottedAcross(int y, int left, int right) const
    {
        return dotted(left, right, [&](int i) { return ink(i, y); });
    }
    bool blankDown(int x, int top, int bottom) const
    {
        for (int y = top; y <= bottom; ++y)
            if (ink(x, y))
                return false;
        return true;
    }
    // Four ink pixels in a row, across or down, somewhere in the area: a dotted line never has them
    // (where a line across meets one down, three at most), the box and its sign do.
    bool hasSolidInk(const QRect &area) const
    {
        const auto run = [&](int x, int y, int dx, int dy) {
            for (int i = 0; i < 4; ++i)
                if (!area.contains(x + i * dx, y + i * dy) || !ink(x + i * dx, y + i * dy))
                    return false;
            return true;
        };
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (run(x, y, 1, 0) || run(x, y, 0, 1))
                    return true;
        return false;
    }
    bool hasInk(const QRect &area) const
    {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (ink(x, y))
                    return true;
        return false;
    }
    int pictureCount(const QRect &area) const
    {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += isPicture(x, y);
        return count;
    }

private:
    template <typename Ink> static bool dotted(int first, int last, Ink inkAt)
    {
        if (last <= first)
            return false;
        for (int i = first; i < last; ++i)
            if (inkAt(i) == inkAt(i + 1))
                return false;
        return true;
    }

    QImage m_image;
    QRgb m_base;
};

} // namespace

// The tree every case draws, all of it open but S2 and G2, so both signs show:
//   R1 "Wurzel"
//   ├─ G1 "Gruppe eins"
//   │  ├─ S1 "Eintrag a"
//   │  └─ S2 "Eintrag b"     (closed)
//   │     └─ T1 "Eintrag d"
//   └─ G2 "Gruppe zwei"      (closed)
//      └─ S3 "Eintrag c"
//   R2 "Über"
// Every node shows the picture "bild", one flat colour. Where the tree puts a node's box, picture and
// label comes from the tree itself; what is drawn there is read back from the pixels, left of the
// labels only, so the fonts do not matter.
class TstTreeDrawing : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QWidget> m_window;
    TreeView *m_tree = nullptr;
    // x of the vertical line of each level's nodes (the middle of their boxes), by depth from 0;
    // -1 for a level without a column (the top level without root lines)
    QList<int> m_columns;

    TreeNode *node(const char *key) const { return m_tree->Nodes()->item(QString::fromLatin1(key)); }
    QRect row(const TreeNode *n) const { return m_tree->visualRect(m_tree->Nodes()->indexOf(n)); }
    int middle(const TreeNode *n) const { return row(n).y() + row(n).height() / 2; }
    bool hasNextSibling(const TreeNode *n) const
    {
        const QModelIndex index = m_tree->Nodes()->indexOf(n);
        return index.sibling(index.row() + 1, 0).isValid();
    }
    bool isFirstNode(const TreeNode *n) const { return n == m_tree->Nodes()->item(1); }
    // where a row's picture, or its label when there is no picture, begins
    int contentStart(const TreeNode *n) const
    {
        const QRect picture = m_tree->pictureRect(n);
        return picture.isEmpty() ? m_tree->labelRect(n).left() : picture.left();
    }
    // what lies left of a row's label: lines, box and picture
    QRect indentOf(const TreeNode *n) const
    {
        const QRect r = row(n);
        return { 0, r.top(), m_tree->labelRect(n).left(), r.height() };
    }
    Drawn draw() const;
    void measureColumns(int style, int lineStyle);

private Q_SLOTS:
    void init();
    void cleanup();

    void everyStyleDrawsItsParts_data();
    void everyStyleDrawsItsParts();
    void hotLabelIsUnderlined_data();
    void hotLabelIsUnderlined();
};

void TstTreeDrawing::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(300, 200);
    m_tree = new TreeView(m_window.get());
    m_tree->setGeometry(0, 0, 300, 200);
    auto *images = new ImageList(QSize(16, 16), m_window.get());
    QPixmap picture(16, 16);
    picture.fill(pictureColour);
    QVERIFY(images->add(QStringLiteral("bild"), picture));
    m_tree->setImageList(images);

    struct Row {
        const char *parent;
        const char *key;
        const char *text;
    };
    static constexpr Row rows[] = {
        { nullptr, "R1", "Wurzel" },
        { "R1", "G1", "Gruppe eins" },
        { "G1", "S1", "Eintrag a" },
        { "G1", "S2", "Eintrag b" },
        { "S2", "T1", "Eintrag d" },
        { "R1", "G2", "Gruppe zwei" },
        { "G2", "S3", "Eintrag c" },
        { nullptr, "R2", "Über" },
    };
    TreeNodes *nodes = m_tree->Nodes();
    for (const Row &r : rows) {
        const QString key = QString::fromLatin1(r.key);
        const QString text = QString::fromUtf8(r.text);
        if (r.parent)
            QVERIFY(nodes->add(QString::fromLatin1(r.parent), tvwChild, key, text, QStringLiteral("bild")));
        else
            QVERIFY(nodes->add(key, text, QStringLiteral("bild")));
    }
    node("R1")->setExpanded(true);
    node("G1")->setExpanded(true);

    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TstTreeDrawing::cleanup()
{
    m_window.reset();
    m_tree = nullptr;
}

Drawn TstTreeDrawing::draw() const
{
    QImage image = m_tree->viewport()->grab().toImage();
    // one image pixel per viewport pixel, so the tree's rectangles address the image directly
    image.setDevicePixelRatio(1);
    if (image.size() != m_tree->viewport()->size())
        image = image.scaled(m_tree->viewport()->size());
    return Drawn(image, m_tree->palette().color(QPalette::Base));
}

// The boxes sit on the lines, so a Style with boxes tells where the lines of every level run; the
// columns are the same with and without boxes.
void TstTreeDrawing::measureColumns(int style, int lineStyle)
{
    m_tree->setLineStyle(lineStyle);
    // a Style with neither lines nor boxes has no columns to measure (and a box would make one)
    const bool measured = style & (TreeView::tvwTreelinesText | TreeView::tvwPlusMinusText);
    m_tree->setTreeStyle(style | TreeView::tvwPlusMinusText);
    m_columns.clear();
    for (const char *key : { "R1", "G1", "S2" }) {
        const QRect box = m_tree->buttonRect(node(key));
        m_columns.append(box.isEmpty() || !measured ? -1 : box.center().x());
    }
    m_tree->setTreeStyle(style);
}

void TstTreeDrawing::everyStyleDrawsItsParts_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("lineStyle");
    const struct {
        int style;
        const char *name;
    } styles[] = {
        { TreeView::tvwTextOnly, "0 text" },
        { TreeView::tvwPictureText, "1 picture, text" },
        { TreeView::tvwPlusMinusText, "2 plus/minus, text" },
        { TreeView::tvwPlusPictureText, "3 plus/minus, picture, text" },
        { TreeView::tvwTreelinesText, "4 lines, text" },
        { TreeView::tvwTreelinesPictureText, "5 lines, picture, text" },
        { TreeView::tvwTreelinesPlusMinusText, "6 lines, plus/minus, text" },
        { TreeView::tvwTreelinesPlusMinusPictureText, "7 lines, plus/minus, picture, text" },
    };
    for (const auto &s : styles) {
        QTest::addRow("%s, tvwTreeLines", s.name) << s.style << int(TreeView::tvwTreeLines);
        QTest::addRow("%s, tvwRootLines", s.name) << s.style << int(TreeView::tvwRootLines);
    }
}

void TstTreeDrawing::everyStyleDrawsItsParts()
{
    QFETCH(int, style);
    QFETCH(int, lineStyle);
    const bool lines = style & TreeView::tvwTreelinesText;
    const bool boxes = style & TreeView::tvwPlusMinusText;
    const bool pictures = style & TreeView::tvwPictureText;
    // the top level gets a column of its own only for something to draw in it
    const bool rootColumn = lineStyle == TreeView::tvwRootLines && (lines || boxes);
    measureColumns(style, lineStyle);
    QCOMPARE(m_columns.first() >= 0, rootColumn);
    const Drawn drawn = draw();

    const QList<TreeNode *> shown
        = { node("R1"), node("G1"), node("S1"), node("S2"), node("G2"), node("R2") };
    for (const TreeNode *n : shown) {
        const QByteArray key = n->key().toLatin1();
        const QRect r = row(n);
        const int cy = middle(n);
        const QRect indent = indentOf(n);
        const int column = m_columns.value(n->depth(), -1);

        // the picture, all of it, or none in the row
        const QRect picture = m_tree->pictureRect(n);
        QCOMPARE(!picture.isEmpty(), pictures);
        QCOMPARE(drawn.pictureCount(indent), pictures ? picture.width() * picture.height() : 0);

        // the box on the node's column, with a minus when it is open and a plus when it is closed
        const QRect box = m_tree->buttonRect(n);
        const bool hasBox = boxes && column >= 0 && n->children() > 0;
        QVERIFY2(box.isEmpty() != hasBox, key);
        if (hasBox) {
            QCOMPARE(box.center().x(), column);
            for (const QPoint &corner :
                { box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight() })
                QVERIFY2(drawn.ink(corner.x(), corner.y()), key);
            QVERIFY2(!drawn.ink(box.left() + 1, box.top() + 1), key); // a white inside
            QVERIFY2(drawn.ink(column - 2, cy) && drawn.ink(column + 2, cy), key); // the minus
            QCOMPARE(drawn.ink(column, cy - 2), !n->isExpanded()); // the plus's upright
            QCOMPARE(drawn.ink(column, cy + 2), !n->isExpanded());
        }
        // the rest of the row before its picture or label, left and right of the box: dotted lines
        // at most (only a node with children has a box), and not a dot without lines
        const QRect beforeContent = QRect(0, r.top(), contentStart(n), r.height());
        QList<QRect> besideBox { beforeContent };
        if (hasBox)
            besideBox = { QRect(0, r.top(), box.left(), r.height()),
                QRect(box.right() + 1, r.top(), beforeContent.right() - box.right(), r.height()) };
        for (const QRect &part : besideBox) {
            QVERIFY2(!drawn.hasSolidInk(part), key);
            if (!lines)
                QVERIFY2(!drawn.hasInk(part), key);
        }
        if (!lines)
            continue;

        if (column < 0) {
            // a top-level node without root lines: its row begins with its picture or label
            QVERIFY2(!drawn.hasInk(beforeContent), key);
            continue;
        }
        // across, from the node's column (or its box) to its picture or label
        const int across = hasBox ? box.right() + 1 : column + 1;
        QVERIFY2(drawn.dottedAcross(cy, across, contentStart(n) - 1), key);
        // down its column: above unless it is the very first node, below while a sibling follows
        const int top = hasBox ? box.top() - 1 : cy - 1;
        const int bottom = hasBox ? box.bottom() + 1 : cy + 1;
        const bool above = !isFirstNode(n);
        const bool below = hasNextSibling(n);
        QCOMPARE(drawn.dottedDown(column, r.top(), top), above);
        if (!above)
            QVERIFY2(drawn.blankDown(column, r.top(), top), key);
        QCOMPARE(drawn.dottedDown(column, bottom, r.bottom()), below);
        if (!below)
            QVERIFY2(drawn.blankDown(column, bottom, r.bottom()), key);
        // the columns of the ancestors: a line through the row while a sibling follows the ancestor
        for (const TreeNode *a = n->parent(); a; a = a->parent()) {
            const int x = m_columns.value(a->depth(), -1);
            if (x < 0)
                continue;
            if (hasNextSibling(a))
                QVERIFY2(drawn.dottedDown(x, r.top(), r.bottom()), key + " under " + a->key().toLatin1());
            else
                QVERIFY2(drawn.blankDown(x, r.top(), r.bottom()), key + " under " + a->key().toLatin1());
        }
    }
}

void TstTreeDrawing::hotLabelIsUnderlined_data()
{
    QTest::addColumn<bool>("hotTracking");
    QTest::addColumn<bool>("onLabel");
    QTest::addColumn<bool>("underlined");
    QTest::newRow("on, pointer on the label") << true << true << true;
    QTest::newRow("on, pointer beside the label") << true << false << false;
    QTest::newRow("off, pointer on the label") << false << true << false;
}

void TstTreeDrawing::hotLabelIsUnderlined()
{
    QFETCH(bool, hotTracking);
    QFETCH(bool, onLabel);
    QFETCH(bool, underlined);
    m_tree->setHotTracking(hotTracking);
    const QRect label = m_tree->labelRect(node("S1"));
    const QPoint to = onLabel ? label.center() : QPoint(label.right() + 20, label.center().y());
    QTest::mouseMove(m_window->windowHandle(), m_tree->viewport()->mapTo(m_window.get(), to));
    QTRY_COMPARE(m_tree->hotNode() != nullptr, hotTracking && onLabel);

    // an underline is one unbroken run of dark pixels under nearly all of the text; no glyph row has one
    const auto longestDarkRun = [](const Drawn &drawn, const QRect &area) {
        int longest = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            int run = 0;
            for (int x = area.left(); x <= area.right(); ++x) {
                run = qGray(drawn.image().pixel(x, y)) < 160 ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        }
        return longest;
    };
    const int textWidth = label.width() - 4;
    const Drawn drawn = draw();
    QCOMPARE(longestDarkRun(drawn, label) >= textWidth * 8 / 10, underlined);
    // the other labels never are
    const QRect other = m_tree->labelRect(node("S2"));
    QVERIFY(longestDarkRun(drawn, other) < (other.width() - 4) * 8 / 10);
}

QTEST_MAIN(TstTreeDrawing)
#include "tst_treedrawing.moc"
