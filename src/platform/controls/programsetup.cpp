// SPDX-License-Identifier: MIT
#include "programsetup.h"

#include "fileiconengine.h"
#include "translations.h"

#include <QApplication>
#include <QIcon>

void setUpProgram(const QString &name)
{
    installQtTranslations();
    QApplication::setApplicationName(name);
    QGuiApplication::setDesktopFileName(name);
    auto *icon = new FileIconEngine;
    for (const int size : { 16, 32, 48, 64, 128, 256 })
        icon->addFile(QStringLiteral(":/icons/%1x%1/apps/%2.png").arg(size).arg(name), QSize(size, size),
            QIcon::Normal, QIcon::Off);
    QApplication::setWindowIcon(QIcon(icon));
}
