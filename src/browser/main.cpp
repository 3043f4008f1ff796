// SPDX-License-Identifier: MIT
#include "fonts.h"
#include "form1.h"
#include "programsetup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    setUpProgram(QStringLiteral("dorvane"));
    // The window is made while the application's font is the one its controls show (the window's
    // Verdana 8.25): the tree sizes its header while it is made, in the application's font, and would
    // load a font for that alone. Set back before the window shows, for the controls and dialogs that
    // keep the application's font.
    const QFont applicationFont = QApplication::font();
    QApplication::setFont(verdanaFont(8.25));
    dorvane::Form1 form;
    QApplication::setFont(applicationFont);
    form.show();
    return app.exec();
}
