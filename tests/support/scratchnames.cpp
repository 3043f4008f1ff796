// SPDX-License-Identifier: MIT
#include "scratchnames.h"

#include "filesystem.h"
#include "scratchtree.h"

#include <QByteArrayList>

#include <algorithm>

namespace {

// The names a fresh scratch tree lists after the names were made in it, "." and ".." left out;
// empty when the tree or a name could not be made. With linkToFirst, a link of that name to the
// first name is made too.
QByteArrayList listedAfterMaking(const QByteArrayList &names, const QByteArray &linkToFirst = {})
{
    ScratchTree tree;
    if (!tree.isValid())
        return {};
    for (const QByteArray &name : names) {
        if (!tree.file(name))
            return {};
    }
    if (!linkToFirst.isEmpty() && !tree.link(linkToFirst, names.first()))
        return {};
    const std::shared_ptr<FileSystem> fs = makeSystemFileSystem();
    QByteArrayList listed;
    for (std::optional<DirEntry> e = fs->first(tree.path(), 0); e && !e->isEnd(); e = fs->next()) {
        if (e->name != "." && e->name != "..")
            listed.append(e->name);
    }
    return listed;
}

bool listsExactly(const QByteArrayList &names, const QByteArray &linkToFirst = {})
{
    QByteArrayList listed = listedAfterMaking(names, linkToFirst);
    QByteArrayList wanted = names;
    if (!linkToFirst.isEmpty())
        wanted.append(linkToFirst);
    std::sort(listed.begin(), listed.end());
    std::sort(wanted.begin(), wanted.end());
    return listed == wanted;
}

} // namespace

bool scratchHoldsNonUtf8Names()
{
    static const bool holds = listsExactly({ "caf\xe9 \xff\xfe" });
    return holds;
}

bool scratchHoldsControlCharacters()
{
    static const bool holds = listsExactly({ "a\nb\tc\x1b" });
    return holds;
}

bool scratchTellsCaseApart()
{
    static const bool tells = listsExactly({ "foo", "Foo" });
    return tells;
}

bool scratchMakesLinks()
{
    static const bool makes = listsExactly({ "target" }, "link");
    return makes;
}
