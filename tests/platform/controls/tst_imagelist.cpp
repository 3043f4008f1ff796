// SPDX-License-Identifier: MIT
#include "imagelist.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

class TstImageList : public QObject {
    Q_OBJECT

private slots:
    void xpmFileLoadsAsTheImageReaderReadsIt_data();
    void xpmFileLoadsAsTheImageReaderReadsIt();
    void pictureThatCannotBeReadIsNotAdded_data();
    void pictureThatCannotBeReadIsNotAdded();
    void otherFormatsStillLoad();

private:
    QString write(const QString &name, const QByteArray &text);
    QTemporaryDir m_dir;
};

QString TstImageList::write(const QString &name, const QByteArray &text)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return {};
    return path;
}

void TstImageList::xpmFileLoadsAsTheImageReaderReadsIt_data()
{
    QTest::addColumn<QByteArray>("xpm");
    QTest::addColumn<QSize>("size");
    QTest::newRow("transparent colour") << QByteArray("/* XPM */\n"
                                                      "static char *a_xpm[] = {\n"
                                                      "\"4 2 2 1\",\n"
                                                      "\". c None\",\n"
                                                      "\"k c #000000\",\n"
                                                      "\"k..k\",\n"
                                                      "\".kk.\"};\n")
                                        << QSize(4, 2);
    QTest::newRow("two characters a pixel, comments between") << QByteArray("/* XPM */\n"
                                                                            "static char *b[] = {\n"
                                                                            "/* width height colours */\n"
                                                                            "\"2 2 3 2\",\n"
                                                                            "/* colours */\n"
                                                                            "\"aa c #FF0000\",\n"
                                                                            "\"bb c #00ff00\",\n"
                                                                            "\"cc c #0000FF\",\n"
                                                                            "/* pixels */\n"
                                                                            "\"aabb\",\n"
                                                                            "\"ccaa\"\n"
                                                                            "};\n")
                                                              << QSize(2, 2);
    QTest::newRow("scaled to the list's size")
        << QByteArray("/* XPM */\n"
                      "static char *c[] = {\n"
                      "\"8 8 1 1\", \"x c #808080\",\n"
                      "\"xxxxxxxx\", \"xxxxxxxx\", \"xxxxxxxx\", \"xxxxxxxx\",\n"
                      "\"xxxxxxxx\", \"xxxxxxxx\", \"xxxxxxxx\", \"xxxxxxxx\"};\n")
        << QSize(8, 8);
}

void TstImageList::xpmFileLoadsAsTheImageReaderReadsIt()
{
    QFETCH(QByteArray, xpm);
    QFETCH(QSize, size);
    const QString path = write(QStringLiteral("picture.xpm"), xpm);
    QVERIFY(!path.isEmpty());
    const QImage expected(path, "XPM");
    QVERIFY(!expected.isNull());
    QCOMPARE(expected.size(), size);

    ImageList list(QSize(4, 2));
    QVERIFY(list.add(QStringLiteral("bild"), path));
    const QPixmap scaledExpected = QPixmap::fromImage(expected).size() == list.imageSize()
        ? QPixmap::fromImage(expected)
        : QPixmap::fromImage(expected).scaled(
            list.imageSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QCOMPARE(list.image(QStringLiteral("bild")).toImage(), scaledExpected.toImage());
}

void TstImageList::pictureThatCannotBeReadIsNotAdded_data()
{
    QTest::addColumn<QByteArray>("xpm");
    QTest::newRow("fewer rows than the header says")
        << QByteArray("/* XPM */\n"
                      "static char *d[] = {\n"
                      "\"4 3 1 1\", \"x c #000000\", \"xxxx\"};\n");
    QTest::newRow("string not closed")
        << QByteArray("/* XPM */ static char *e[] = { \"1 1 1 1\", \"x c #000000\", \"x");
    QTest::newRow("no header") << QByteArray("/* XPM */ static char *f[] = { \"x c #000000\", \"x\" };");
    QTest::newRow("empty file") << QByteArray();
}

void TstImageList::pictureThatCannotBeReadIsNotAdded()
{
    QFETCH(QByteArray, xpm);
    const QString path = write(QStringLiteral("broken.xpm"), xpm);
    QVERIFY(!path.isEmpty());
    ImageList list(QSize(16, 16));
    QVERIFY(!list.add(QStringLiteral("bild"), path));
    QVERIFY(!list.add(QStringLiteral("fehlt"), m_dir.filePath(QStringLiteral("missing.xpm"))));
    QCOMPARE(list.count(), 0);
}

void TstImageList::otherFormatsStillLoad()
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    const QString path = m_dir.filePath(QStringLiteral("bild.png"));
    QVERIFY(image.save(path));
    ImageList list(QSize(16, 16));
    QVERIFY(list.add(QStringLiteral("bild"), path));
    QCOMPARE(list.image(QStringLiteral("bild")).toImage().pixelColor(3, 3), QColor(Qt::darkCyan));
}

QTEST_MAIN(TstImageList)
#include "tst_imagelist.moc"
