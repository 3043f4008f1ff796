// SPDX-License-Identifier: MIT
#include "scripteddialogs.h"

void ScriptedDialogs::messageBox(const QString &prompt, int buttons, const QString &title)
{
    calls.append({ Call::Message, prompt, buttons, title, {} });
    if (whileOpen)
        whileOpen(int(calls.size()) - 1, calls.last());
}

QString ScriptedDialogs::inputBox(const QString &prompt, const QString &title, const QString &defaultAnswer)
{
    calls.append({ Call::Input, prompt, 0, title, defaultAnswer });
    if (whileOpen)
        whileOpen(int(calls.size()) - 1, calls.last());
    return answers.isEmpty() ? QString() : answers.takeFirst();
}

QStringList ScriptedDialogs::messagePrompts() const
{
    QStringList prompts;
    for (const Call &call : calls)
        if (call.kind == Call::Message)
            prompts.append(call.prompt);
    return prompts;
}
