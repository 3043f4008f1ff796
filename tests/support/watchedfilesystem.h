// SPDX-License-Identifier: MIT
#pragma once

#include "faultyfilesystem.h"

#include <functional>

// The real file system (with FaultyFileSystem's faults and records), with a look at the program each
// time a directory is read.
class WatchedFileSystem : public FaultyFileSystem {
public:
    // Called before each directory is opened, on the thread that reads it.
    std::function<void()> onFirst;

    std::optional<DirEntry> first(const QByteArray &dirPath, int mask) override
    {
        if (onFirst)
            onFirst();
        return FaultyFileSystem::first(dirPath, mask);
    }
};
