// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayList>

// A chain of directories below base whose deepest paths are longer than PATH_MAX (4096 bytes), made
// with mkdirat/openat one level at a time, since no single call can name them. Every level holds one
// file of its own; the deepest holds two. Removed again the same way.
class DeepTree {
public:
    // depth levels of names nameLength bytes long below base (an existing directory)
    DeepTree(const QByteArray &base, int depth = 24, int nameLength = 200);
    ~DeepTree();
    DeepTree(const DeepTree &) = delete;
    DeepTree &operator=(const DeepTree &) = delete;

    bool isValid() const { return m_valid; }
    // the name of level i (1 to depth): "ebene" and its number, padded with "x"
    QByteArray name(int level) const;
    // base + "/" + the names of levels 1 to level; level 0 is base itself
    QByteArray path(int level) const;
    int depth() const { return m_depth; }
    // the file each level holds, and its size (level + 1000 bytes)
    static QByteArray fileName() { return "datei.txt"; }
    static qint64 fileSize(int level) { return 1000 + level; }
    // the deepest level's second file
    static QByteArray secondFileName() { return "zweite.tstopen"; }

private:
    QByteArray m_base;
    int m_depth;
    int m_nameLength;
    bool m_valid = false;
};
