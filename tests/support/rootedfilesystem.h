// SPDX-License-Identifier: MIT
#pragma once

#include "faultyfilesystem.h"

// A directory shown as if it were mounted at "/": every path is taken below base (with
// FaultyFileSystem's faults and records, which go by the paths as shown).
class RootedFileSystem : public FaultyFileSystem {
public:
    explicit RootedFileSystem(const QByteArray &base)
        : m_base(base)
    {
    }

protected:
    QByteArray realPath(const QByteArray &path) const override { return m_base + path; }

private:
    QByteArray m_base;
};
