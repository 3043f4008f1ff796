// SPDX-License-Identifier: MIT
#include "accessibilityevents.h"
#include "dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>

// What a screen reader hears of the input box: the box first, then the answer in its field.
class TstDialogsAccessibility : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void answerGoesInOnceTheBoxHasTheFocus_data();
    void answerGoesInOnceTheBoxHasTheFocus();
};

void TstDialogsAccessibility::answerGoesInOnceTheBoxHasTheFocus_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("OK keeps the default") << QString() << QStringLiteral("Bitte Doppelklicken");
    QTest::newRow("typing replaces it") << QStringLiteral("Neu") << QStringLiteral("Neu");
}

void TstDialogsAccessibility::answerGoesInOnceTheBoxHasTheFocus()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    AccessibilityEvents heard;
    struct {
        bool boxHadTheFocus = true; // whenever the field's text changed
        QString selected;
        bool answered = false;
    } seen;
    std::function<void()> answer = [&] {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        auto *edit = dialog ? dialog->findChild<QLineEdit *>() : nullptr;
        if (!edit) {
            QTimer::singleShot(10, answer);
            return;
        }
        connect(edit, &QLineEdit::textChanged, edit, [&seen, dialog] {
            seen.boxHadTheFocus &= QGuiApplication::focusWindow() == dialog->windowHandle();
        });
        if (!QTest::qWaitFor([edit] { return !edit->text().isEmpty(); }))
            return dialog->reject();
        seen.selected = edit->selectedText();
        if (!typed.isEmpty())
            QTest::keyClicks(edit, typed);
        seen.answered = true;
        QTest::keyClick(edit, Qt::Key_Return);
    };
    QTimer::singleShot(0, answer);
    QtDialogs dialogs;
    const QString result = dialogs.inputBox(
        QStringLiteral("Ändern"), QStringLiteral("ÄNDERUNG"), QStringLiteral("Bitte Doppelklicken"));
    QVERIFY2(seen.answered, "the default answer came into the field");
    // nothing of the answer is told before the focus on its field (the box is gone: its field is
    // known by its role)
    const QList<AccessibilityEvents::Heard> all = heard.all();
    const auto firstText = std::find_if(all.cbegin(), all.cend(), [](const AccessibilityEvents::Heard &e) {
        return e.role == QAccessible::EditableText && e.type != QAccessible::Focus
            && e.value == QLatin1String("Bitte Doppelklicken");
    });
    const auto firstFocus = std::find_if(all.cbegin(), all.cend(), [](const AccessibilityEvents::Heard &e) {
        return e.type == QAccessible::Focus && e.role == QAccessible::EditableText;
    });
    QVERIFY(firstText != all.cend());
    QVERIFY2(firstFocus != all.cend(), "the focus on the field is told");
    QVERIFY2(firstFocus < firstText, "the answer was told before the focus on its field");
    QVERIFY2(seen.boxHadTheFocus, "the field's text changed before the box had the focus");
    QCOMPARE(seen.selected, QStringLiteral("Bitte Doppelklicken"));
    QCOMPARE(result, expected);
}

QTEST_MAIN(TstDialogsAccessibility)
#include "tst_dialogsaccessibility.moc"
