// SPDX-License-Identifier: MIT
#pragma once

#include <QLoggingCategory>

// What the programs can say about the outside world that failed them. Every category is silent
// unless QT_LOGGING_RULES turns it on (for instance "ostelion.*=true").
//   ostelion.filesystem  a directory or file call given up at the bound, a thread left behind in it,
//                        a read that ran past the bound of its whole handler
//   ostelion.drives      a volume that did not answer within the bound and counts as not ready
//   ostelion.opener      an open given up at the bound, a launch that failed
Q_DECLARE_LOGGING_CATEGORY(lcFileSystem)
Q_DECLARE_LOGGING_CATEGORY(lcDrives)
Q_DECLARE_LOGGING_CATEGORY(lcOpener)
