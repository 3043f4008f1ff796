// SPDX-License-Identifier: MIT
#include "textbox.h"
#include "translations.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QMenu>
#include <QTest>

#include <memory>

class TstTranslations : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void otherLanguagesKeepQtsEnglish_data();
    void otherLanguagesKeepQtsEnglish();
    void germanTextBoxMenuSpeaksGerman();
};

void TstTranslations::otherLanguagesKeepQtsEnglish_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("French") << QLocale(QLocale::French, QLocale::France);
    QTest::newRow("C") << QLocale::c();
}

void TstTranslations::otherLanguagesKeepQtsEnglish()
{
    QFETCH(QLocale, locale);
    QVERIFY(!installQtTranslations(locale));
    QCOMPARE(QCoreApplication::translate("QWidgetTextControl", "&Copy"), QStringLiteral("&Copy"));
}

// The last case: the German translator stays installed for the rest of the program.
void TstTranslations::germanTextBoxMenuSpeaksGerman()
{
    const QString qm = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm");
    QVERIFY2(QFileInfo::exists(qm), qPrintable(qm + QStringLiteral(" missing: scripts/test installs it")));
    QVERIFY(installQtTranslations(QLocale(QLocale::German, QLocale::Austria)));

    TextBox box;
    box.setText(QStringLiteral("Zeile\r\n"));
    std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    QStringList texts;
    for (const QAction *action : menu->actions())
        if (!action->isSeparator())
            texts << action->text().section(QLatin1Char('\t'), 0, 0); // without the shortcut
    QCOMPARE(texts, (QStringList { QStringLiteral("&Kopieren"), QStringLiteral("Alles auswählen") }));
}

QTEST_MAIN(TstTranslations)
#include "tst_translations.moc"
