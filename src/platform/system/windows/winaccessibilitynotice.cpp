// SPDX-License-Identifier: MIT
#include "accessibilitynotice.h"

// UI Automation reads the expanded state from the entry when the focus or a state event comes to it.
bool noticeExpandedState(quint32, bool)
{
    return false;
}

bool noticeDescription(quint32, const QString &)
{
    return false;
}
