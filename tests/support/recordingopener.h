// SPDX-License-Identifier: MIT
#pragma once

#include "shellopener.h"

#include <QList>

// Records what the window asks to open and answers with a fixed result instead of starting anything.
class RecordingOpener : public ShellOpener {
public:
    struct Call {
        QByteArray path;
        QByteArray directory;
    };
    QList<Call> calls;
    int result = Started;

    int open(const QByteArray &path, const QByteArray &directory) override
    {
        calls.append({ path, directory });
        return result;
    }
};
