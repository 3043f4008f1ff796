// SPDX-License-Identifier: MIT
#include "shellopener.h"

#include "logging.h"

ShellOpener::ShellOpener()
    : m_bound(fileSystemBound)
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
    // the bound of an open: the content-type lookup and the launch together, as one call whose
    // result is read only when it came back in time
    Launch launch = m_launch;
    if (!launch) {
        // the owner asked here, on the caller's thread, whose window it is
        launch
            = [owner = activeWindow()](const QByteArray &file, const QByteArray &dir, BoundedWorker &worker) {
                  return launchWithDefaultApplication(file, dir, worker, owner);
              };
    }
    auto result = std::make_shared<int>(TimedOut);
    const std::shared_ptr<BoundedWork> work
        = BoundedWork::start([launch = std::move(launch), path, directory, result](BoundedWorker &worker) {
              int got = TimedOut;
              if (worker.call([&] { got = launch(path, directory, worker); }))
                  *result = got;
          });
    if (work->wait(m_bound) == BoundedWork::Outcome::GivenUp) {
        // past the commit the program is on its way and cannot be called back
        if (work->isCommitted()) {
            qCDebug(lcOpener) << "open of" << path << "past the bound while its program was being started";
            return Started;
        }
        qCWarning(lcOpener) << "open of" << path << "given up after" << m_bound.count()
                            << "ms; nothing started";
        return TimedOut;
    }
    if (*result <= 32)
        qCWarning(lcOpener) << "launch for" << path << "failed:" << *result;
    return *result;
}
