// SPDX-License-Identifier: MIT
#include "shellopener.h"

ShellOpener::ShellOpener()
    : ShellOpener(launchWithDefaultApplication)
{
}

ShellOpener::ShellOpener(Launch launch, std::chrono::milliseconds bound)
    : m_launch(std::move(launch))
    , m_bound(bound)
{
}

int ShellOpener::open(const QByteArray &path, const QByteArray &directory)
{
    // A NUL would cut the name short and name some other file.
    if (path.isEmpty() || path.contains('\0'))
        return FileNotFound;
    if (directory.contains('\0'))
        return PathNotFound;
    // the bound of an open: the content-type lookup and the launch together
    const std::optional<int> result
        = BoundedTask<int>::run([launch = m_launch, path, directory](
                                    const BoundedTaskState &task) { return launch(path, directory, task); },
            m_bound);
    return result.value_or(TimedOut);
}

