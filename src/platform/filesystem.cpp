// SPDX-License-Identifier: MIT
#include "filesystem.h"

QByteArray FileSystem::joinPath(const QByteArray &dir, const QByteArray &name)
{
    if (dir.endsWith('/'))
        return dir + name;
    return dir + '/' + name;
}
