// SPDX-License-Identifier: MIT
#include "volumeprobe.h"

#include <cerrno>
#include <sys/statvfs.h>

bool volumeAnswers(const QByteArray &mountPoint)
{
    if (mountPoint.isEmpty() || mountPoint.contains('\0'))
        return false;
    struct statvfs info { };
    int rc;
    do {
        rc = ::statvfs(mountPoint.constData(), &info);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}
