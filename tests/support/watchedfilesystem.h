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

protected:
    void arrive(Call call, const QByteArray &path) override
    {
        FaultyFileSystem::arrive(call, path);
        if (call == Call::First && onFirst)
            onFirst();
    }
};
