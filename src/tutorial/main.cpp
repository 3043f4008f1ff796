// SPDX-License-Identifier: MIT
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
    QIcon icon;
    for (const int size : { 16, 32, 48, 64, 128, 256 })
        icon.addFile(QStringLiteral(":/icons/%1x%1/apps/quillet.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    Form1 form;
    form.show();
    return app.exec();
}
