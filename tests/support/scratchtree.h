// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QTemporaryDir>

// Removes what lies below path by its bytes, deepest first, links themselves rather than what they
// point to (QTemporaryDir goes through QString and cannot remove a name that is not UTF-8); path itself
// too unless keepTop. False when an entry could not be removed.
bool removeTree(const QByteArray &path, bool keepTop = false);

// A temporary directory filled by raw byte names (QFile cannot make a name that is not UTF-8).
// Every maker returns false when the system call fails.
class ScratchTree {
public:
    ScratchTree();
    // Removes the tree by its bytes: QTemporaryDir cannot remove a name that is not UTF-8.
    ~ScratchTree();
    ScratchTree(const ScratchTree &) = delete;
    ScratchTree &operator=(const ScratchTree &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QByteArray path() const { return m_path; }
    // path() + "/" + relative
    QByteArray pathOf(const QByteArray &relative) const;

    bool file(const QByteArray &relative, qint64 size = 0);
    bool dir(const QByteArray &relative);
    bool link(const QByteArray &relative, const QByteArray &target);
    // count entries named prefix0, prefix1, ... of one kind
    bool files(const QByteArray &prefix, int count);
    bool dirs(const QByteArray &prefix, int count);

private:
    QTemporaryDir m_dir;
    QByteArray m_path;
};
