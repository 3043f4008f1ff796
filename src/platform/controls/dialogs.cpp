// SPDX-License-Identifier: MIT
#include "dialogs.h"

#include <QAccessible>
#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QWindow>

#include <utility>

void QtDialogs::messageBox(const QString &prompt, int buttons, const QString &title)
{
    QMessageBox box(m_owner);
    box.setWindowTitle(title.isEmpty() ? QApplication::applicationName() : title);
    // the prompt is shown as written, even where it looks like markup
    box.setTextFormat(Qt::PlainText);
    box.setText(prompt);
    box.setIcon((buttons & Information) ? QMessageBox::Information : QMessageBox::NoIcon);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

QString QtDialogs::inputBox(const QString &prompt, const QString &title, const QString &defaultAnswer)
{
    QInputDialog dialog(m_owner);
    dialog.setWindowTitle(title.isEmpty() ? QApplication::applicationName() : title);
    dialog.setLabelText(prompt);
    if (auto *label = dialog.findChild<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Abbrechen"));
    // the default answer is selected, so typing replaces it
    auto *edit = dialog.findChild<QLineEdit *>();
    bool answerIn = false;
    const auto putAnswerIn = [&] {
        if (std::exchange(answerIn, true))
            return;
        dialog.setTextValue(defaultAnswer);
        if (edit)
            edit->selectAll();
    };
    // The field counts as focused before the box is up, so a screen reader reads the answer put in
    // there ahead of the box. While one listens, the answer goes in once the box has the focus and
    // has been announced.
    QMetaObject::Connection waiting;
    if (QAccessible::isActive() && edit) {
        waiting = QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &dialog, [&](QWindow *window) {
            if (window && window == dialog.windowHandle())
                QMetaObject::invokeMethod(&dialog, putAnswerIn, Qt::QueuedConnection);
        });
    } else {
        putAnswerIn();
    }
    const int result = dialog.exec();
    QObject::disconnect(waiting);
    if (result != QDialog::Accepted)
        return QString();
    putAnswerIn(); // answered before the box had the focus: the default stands
    return dialog.textValue();
}
