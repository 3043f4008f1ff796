// SPDX-License-Identifier: MIT
#pragma once

#include "dialogs.h"

#include <QList>
#include <QStringList>

#include <functional>

// Answers the dialogs from a script and records every call, so no test blocks on a modal loop.
class ScriptedDialogs : public Dialogs {
public:
    struct Call {
        enum Kind { Message, Input } kind;
        QString prompt;
        int buttons = 0;
        QString title;
        QString defaultAnswer;
    };

    // Answers for the input boxes, in order; an input box past the end is cancelled ("").
    QStringList answers;
    // Called while each dialog is "open", with its 0-based number; the test inspects the program here.
    std::function<void(int, const Call &)> whileOpen;

    QList<Call> calls;

    void messageBox(const QString &prompt, int buttons = OkOnly, const QString &title = {}) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultAnswer) override;

    QStringList messagePrompts() const;
};
