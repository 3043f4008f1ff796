// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

// Paths as the file system takes them: bytes, "/" between the parts, nothing decoded.

// dir + "/" + name, without doubling the "/" after a directory that already ends in one ("/").
QByteArray joinPath(const QByteArray &dir, const QByteArray &name);

// The last part of path, the slashes after it ignored: "a/b/" gives "b"; "/" gives "".
QByteArray baseName(const QByteArray &path);
