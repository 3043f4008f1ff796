// SPDX-License-Identifier: MIT
#include "dialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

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
    dialog.setTextValue(defaultAnswer);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Abbrechen"));
    // the default answer is selected, so typing replaces it
    if (auto *edit = dialog.findChild<QLineEdit *>())
        edit->selectAll();
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.textValue();
}
