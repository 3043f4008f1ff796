// SPDX-License-Identifier: MIT
#include "fonts.h"
#include "form1.h"
#include "programsetup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    setUpProgram(QStringLiteral("quillet"));
    // The window is made while the application's font is the window's own (Verdana 9.75): the text
    // box lays out its empty document while it is made, in the application's font, and would load a
    // font for that alone. Set back before the window shows, for the dialogs.
    const QFont applicationFont = QApplication::font();
    QApplication::setFont(verdanaFont(9.75));
    quillet::Form1 form;
    QApplication::setFont(applicationFont);
    form.show();
    return app.exec();
}
