// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// What a screen reader needs to hear and Qt's accessibility bridge does not pass on as it should: an
// entry that opened or closed, a description that changed. accessibleId is the entry's QAccessible::Id,
// registered with Qt. False where there is no screen reader connection to tell it through, and where
// Qt's bridge has been seen to send that event itself (then Qt's own event is all there is, and a
// screen reader hears it once).
bool noticeExpandedState(quint32 accessibleId, bool expanded);
// A new description, with its text: Qt's bridge sends the object instead, which a screen reader
// cannot speak.
bool noticeDescription(quint32 accessibleId, const QString &description);
