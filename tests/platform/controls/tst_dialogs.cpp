// SPDX-License-Identifier: MIT
#include "dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

// The real Qt dialogs, answered as a user answers them: a click on a button or a key.
class TstDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void messageBoxHasOneOkButton_data();
    void messageBoxHasOneOkButton();
    void inputBoxAnswers_data();
    void inputBoxAnswers();

private:
    // Calls answer with the modal dialog once it is up. A dialog still open after its answer is
    // closed, and m_stillOpen set, so that a fault cannot leave the test waiting.
    void whenOpen(std::function<void(QWidget *)> answer);
    void answerWhenOpen();
    void stopWaiting() { m_answer = nullptr; }

    std::function<void(QWidget *)> m_answer;
    bool m_seen = false;
    bool m_stillOpen = false;
};

namespace {

// Looks like markup and has the line break of the tutorial's prompts; it must show as written.
const QString prompt = QStringLiteral("Neuer <b>Eintrag</b> wurde eingefügt.\r\ntvwLast");

void answerWith(QWidget *dialog, QAbstractButton *button, const QString &answer)
{
    if (answer == u"Return")
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Return);
    else if (answer == u"Escape")
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
    else if (button)
        QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

void TstDialogs::init()
{
    m_seen = false;
    m_stillOpen = false;
}

void TstDialogs::whenOpen(std::function<void(QWidget *)> answer)
{
    m_answer = std::move(answer);
    QTimer::singleShot(0, this, &TstDialogs::answerWhenOpen);
}

void TstDialogs::answerWhenOpen()
{
    if (!m_answer)
        return;
    QWidget *dialog = QApplication::activeModalWidget();
    if (!dialog) {
        QTimer::singleShot(10, this, &TstDialogs::answerWhenOpen);
        return;
    }
    m_seen = true;
    const auto answer = std::exchange(m_answer, nullptr);
    answer(dialog);
    QTimer::singleShot(0, this, [this, open = QPointer<QWidget>(dialog)] {
        if (open && open->isVisible()) {
            m_stillOpen = true;
            if (auto *d = qobject_cast<QDialog *>(open.data()))
                d->reject();
        }
    });
}

void TstDialogs::messageBoxHasOneOkButton_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shownTitle");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("answer"); // "OK" clicks the button, else the key of that name

    const QString program = QApplication::applicationName();
    QTest::newRow("OkOnly, the program's title, OK clicked")
        << int(Dialogs::OkOnly) << QString() << program << int(QMessageBox::NoIcon) << "OK";
    QTest::newRow("Information, closed with Return")
        << int(Dialogs::Information) << QString() << program << int(QMessageBox::Information) << "Return";
    const QString own = QStringLiteral("Hinweis");
    QTest::newRow("a title of its own, closed with Escape")
        << int(Dialogs::OkOnly) << own << own << int(QMessageBox::NoIcon) << "Escape";
}

void TstDialogs::messageBoxHasOneOkButton()
{
    QFETCH(int, buttons);
    QFETCH(QString, title);
    QFETCH(QString, shownTitle);
    QFETCH(int, icon);
    QFETCH(QString, answer);

    struct {
        QString title;
        int icon = -1;
        QList<QMessageBox::StandardButton> buttons;
        QString text;
        Qt::TextFormat format = Qt::AutoText;
    } seen;
    whenOpen([&](QWidget *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        if (!box)
            return;
        seen.title = box->windowTitle();
        seen.icon = box->icon();
        for (QAbstractButton *b : box->buttons())
            seen.buttons.append(box->standardButton(b));
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
            seen.text = label->text();
            seen.format = label->textFormat();
        }
        answerWith(box, box->button(QMessageBox::Ok), answer);
    });
    QtDialogs dialogs;
    dialogs.messageBox(prompt, buttons, title);
    stopWaiting();

    QVERIFY(m_seen);
    QVERIFY2(!m_stillOpen, "the box stayed open after its answer");
    QCOMPARE(seen.title, shownTitle);
    QCOMPARE(seen.icon, icon);
    QCOMPARE(seen.buttons, QList<QMessageBox::StandardButton> { QMessageBox::Ok });
    QCOMPARE(seen.text, prompt);
    QCOMPARE(seen.format, Qt::PlainText);
}

void TstDialogs::inputBoxAnswers_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shownTitle");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("answer"); // "OK" or "Abbrechen" clicks that button, else the key
    QTest::addColumn<QString>("expected");

    const QString program = QApplication::applicationName();
    const QString title = QStringLiteral("ÄNDERUNG");
    auto row = [&](const char *tag, const QString &given, const QString &shown, const char *typed,
                   const char *answer, const char *expected) {
        QTest::newRow(tag) << given << shown << QString(typed) << QString(answer) << QString(expected);
    };
    row("typing replaces the default", title, title, "Neu", "OK", "Neu");
    row("OK keeps the default", title, title, "", "OK", "Bitte Doppelklicken");
    row("Return confirms", title, title, "Neu", "Return", "Neu");
    row("spaces are an answer", title, title, "  ", "OK", "  ");
    row("Cancel gives nothing", title, title, "Neu", "Abbrechen", "");
    row("Escape gives nothing, no title", QString(), program, "Neu", "Escape", "");
}

void TstDialogs::inputBoxAnswers()
{
    QFETCH(QString, title);
    QFETCH(QString, shownTitle);
    QFETCH(QString, typed);
    QFETCH(QString, answer);
    QFETCH(QString, expected);

    struct {
        QString title;
        QString selected;
        QStringList buttons;
        bool promptShown = false;
    } seen;
    whenOpen([&](QWidget *dialog) {
        auto *input = qobject_cast<QInputDialog *>(dialog);
        auto *edit = dialog->findChild<QLineEdit *>();
        auto *box = dialog->findChild<QDialogButtonBox *>();
        if (!input || !edit || !box)
            return;
        seen.title = input->windowTitle();
        seen.selected = edit->selectedText();
        for (QAbstractButton *b : box->buttons())
            seen.buttons.append(b->text());
        for (const QLabel *label : dialog->findChildren<QLabel *>())
            seen.promptShown
                |= label->isVisible() && label->text() == prompt && label->textFormat() == Qt::PlainText;
        if (!typed.isEmpty())
            QTest::keyClicks(edit, typed);
        QAbstractButton *button = nullptr;
        for (QAbstractButton *b : box->buttons()) {
            if (b->text() == answer)
                button = b;
        }
        answerWith(edit, button, answer);
    });
    QtDialogs dialogs;
    const QString result = dialogs.inputBox(prompt, title, QStringLiteral("Bitte Doppelklicken"));
    stopWaiting();

    QVERIFY(m_seen);
    QVERIFY2(!m_stillOpen, "the box stayed open after its answer");
    QCOMPARE(seen.title, shownTitle);
    QVERIFY(seen.promptShown);
    QCOMPARE(seen.selected, QStringLiteral("Bitte Doppelklicken"));
    seen.buttons.sort();
    QCOMPARE(seen.buttons, (QStringList { "Abbrechen", "OK" }));
    QCOMPARE(result, expected);
}

QTEST_MAIN(TstDialogs)
#include "tst_dialogs.moc"
