// SPDX-License-Identifier: MIT
#pragma once

#include "drivesource.h"

// Drives that a test names: usually temporary directories standing in for mounted volumes.
class FakeDriveSource : public DriveSource {
public:
    QList<Drive> list;
    QList<Drive> drives() const override { return list; }
};
