// SPDX-License-Identifier: MIT
#include "fileiconengine.h"

#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

class TstFileIconEngine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void fileIsReadOnlyWhenItsSizeIsAskedFor();
    void sizeAskedForGetsTheSmallestPictureThatCoversIt_data();
    void sizeAskedForGetsTheSmallestPictureThatCoversIt();
    void pictureThatCannotBeReadGivesNoPixmap();
    void onlyTheNormalPictureIsKept();
    void disabledPictureIsDerivedFromTheFile();

private:
    QString picture(int size, const QColor &colour);
    QIcon icon(const QList<int> &sizes);
    QTemporaryDir m_dir;
};

QString TstFileIconEngine::picture(int size, const QColor &colour)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    const QString path = m_dir.filePath(QStringLiteral("icon%1.png").arg(size));
    return image.save(path) ? path : QString();
}

// One picture a size, each of its own colour so a test sees which file was drawn.
QIcon TstFileIconEngine::icon(const QList<int> &sizes)
{
    auto *engine = new FileIconEngine;
    for (const int size : sizes)
        engine->addFile(m_dir.filePath(QStringLiteral("icon%1.png").arg(size)), QSize(size, size),
            QIcon::Normal, QIcon::Off);
    return QIcon(engine);
}

void TstFileIconEngine::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(!picture(16, Qt::red).isEmpty());
    QVERIFY(!picture(32, Qt::green).isEmpty());
    QVERIFY(!picture(64, Qt::blue).isEmpty());
}

void TstFileIconEngine::fileIsReadOnlyWhenItsSizeIsAskedFor()
{
    const QIcon late = icon({ 48 });
    QVERIFY(!late.isNull());
    QCOMPARE(late.availableSizes(), QList<QSize> { QSize(48, 48) });
    // the file comes into being after the icon was made: only a lazy icon can draw it
    QVERIFY(!picture(48, Qt::yellow).isEmpty());
    const QImage drawn = late.pixmap(QSize(48, 48)).toImage();
    QCOMPARE(drawn.size(), QSize(48, 48));
    QCOMPARE(drawn.pixelColor(10, 10), QColor(Qt::yellow));
}

void TstFileIconEngine::sizeAskedForGetsTheSmallestPictureThatCoversIt_data()
{
    QTest::addColumn<QSize>("asked");
    QTest::addColumn<QSize>("drawn");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("exact size") << QSize(32, 32) << QSize(32, 32) << QColor(Qt::green);
    QTest::newRow("between two, the larger scaled down")
        << QSize(24, 24) << QSize(24, 24) << QColor(Qt::green);
    QTest::newRow("smaller than all") << QSize(8, 8) << QSize(8, 8) << QColor(Qt::red);
    QTest::newRow("larger than all: the largest as it is")
        << QSize(128, 128) << QSize(64, 64) << QColor(Qt::blue);
}

void TstFileIconEngine::sizeAskedForGetsTheSmallestPictureThatCoversIt()
{
    QFETCH(QSize, asked);
    QFETCH(QSize, drawn);
    QFETCH(QColor, colour);
    const QIcon three = icon({ 64, 16, 32 });
    QCOMPARE(three.availableSizes().size(), 3);
    QCOMPARE(three.actualSize(asked), drawn);
    const QImage image = three.pixmap(asked).toImage();
    QCOMPARE(image.size(), drawn);
    QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 2), colour);
}

void TstFileIconEngine::pictureThatCannotBeReadGivesNoPixmap()
{
    auto *engine = new FileIconEngine;
    engine->addFile(m_dir.filePath(QStringLiteral("missing.png")), QSize(16, 16), QIcon::Normal, QIcon::Off);
    const QIcon missing(engine);
    QVERIFY(missing.pixmap(QSize(16, 16)).isNull());
    QVERIFY(QIcon(new FileIconEngine).isNull());
}

void TstFileIconEngine::onlyTheNormalPictureIsKept()
{
    // the other modes and states are derived from the normal picture; a file for one of them is not kept
    auto *engine = new FileIconEngine;
    const QString path = m_dir.filePath(QStringLiteral("icon16.png"));
    engine->addFile(path, QSize(16, 16), QIcon::Disabled, QIcon::Off);
    engine->addFile(path, QSize(16, 16), QIcon::Normal, QIcon::On);
    QVERIFY(engine->isNull());
    // once it has its picture, QIcon::addFile reaches the engine as well
    engine->addFile(path, QSize(16, 16), QIcon::Normal, QIcon::Off);
    QIcon icon(engine);
    icon.addFile(m_dir.filePath(QStringLiteral("icon32.png")), QSize(32, 32));
    QCOMPARE(icon.availableSizes(), (QList<QSize> { QSize(16, 16), QSize(32, 32) }));
    QCOMPARE(icon.pixmap(QSize(32, 32)).toImage().pixelColor(16, 16), QColor(Qt::green));
}

void TstFileIconEngine::disabledPictureIsDerivedFromTheFile()
{
    const QIcon one = icon({ 16 });
    const QImage normal = one.pixmap(QSize(16, 16)).toImage();
    const QImage disabled = one.pixmap(QSize(16, 16), QIcon::Disabled).toImage();
    QCOMPARE(disabled.size(), QSize(16, 16));
    QVERIFY(disabled.pixelColor(8, 8) != normal.pixelColor(8, 8));
}

QTEST_MAIN(TstFileIconEngine)
#include "tst_fileiconengine.moc"
