// SPDX-License-Identifier: MIT
#include "form1.h"
#include "programsetup.h"

#include <QApplication>

// Runs the tutorial window in Qt's event loop and returns its exit code.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    setUpProgram(QStringLiteral("quillet"));
    quillet::Form1 form;
    form.show();
    return app.exec();
}
