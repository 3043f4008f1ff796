// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>

// File names that a shell, an option parser or a decoder would take for something else: each must
// reach the file system, and the opener, as exactly these bytes.
struct OddName {
    const char *tag;
    QByteArray name; // without the suffix that oddNames() adds
};

// The names, each with suffix appended (an extension the test's desktop knows, say).
QList<OddName> oddNames(const QByteArray &suffix);
