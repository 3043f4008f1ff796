// SPDX-License-Identifier: MIT
#include "filesystem.h"

#include "paths.h"

bool FileSystem::readNext(DirEntry &entry)
{
    std::optional<DirEntry> next = this->next();
    if (!next)
        return false;
    entry = std::move(*next);
    return true;
}

std::optional<int> FileSystem::entryAttributes(const QByteArray &dirPath, const DirEntry &entry)
{
    return attributes(joinPath(dirPath, entry.name), entry.type);
}

FileInfo FileSystem::fileInfo(const QByteArray &dirPath, const QByteArray &name)
{
    const QByteArray path = joinPath(dirPath, name);
    return { fileDateTime(path), fileLength(path) };
}
