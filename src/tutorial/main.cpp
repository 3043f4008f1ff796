// SPDX-License-Identifier: MIT
#include "fileiconengine.h"
#include "form1.h"
#include "translations.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    installQtTranslations();
    QApplication::setApplicationName(QStringLiteral("quillet"));
    // the entry in the desktop's menu, and the icon the window manager shows for every window
    QGuiApplication::setDesktopFileName(QStringLiteral("quillet"));
    // each size read only when the desktop asks for it
    auto *icon = new FileIconEngine;
    for (const int size : { 16, 32, 48, 64, 128, 256 })
        icon->addFile(QStringLiteral(":/icons/%1x%1/apps/quillet.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(QIcon(icon));
    Form1 form;
    form.show();
    return app.exec();
}
