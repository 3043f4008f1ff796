// SPDX-License-Identifier: MIT
#include "logging.h"

// critical only by default: the warnings and the debug lines wait for QT_LOGGING_RULES
Q_LOGGING_CATEGORY(lcFileSystem, "ostelion.filesystem", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcDrives, "ostelion.drives", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcOpener, "ostelion.opener", QtCriticalMsg)
