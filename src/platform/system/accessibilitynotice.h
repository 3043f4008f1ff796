// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

// What a screen reader needs to hear and Qt's accessibility bridge does not pass on: an entry that
// opened or closed. accessibleId is the entry's QAccessible::Id, registered with Qt. False where there
// is no screen reader connection to tell it through (then Qt's own event is all there is).
bool noticeExpandedState(quint32 accessibleId, bool expanded);
