// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QCollator>
#include <QString>

// The key a label sorts by in a collation, made once per label so that sorting compares keys instead
// of collating strings. Keys compare as the collator compares their labels. Here the key is the
// system's own (LCMapStringEx), compared byte by byte: the key QCollator gives on Windows is cut short
// and compares as UTF-16, so it does not keep the collation's order.
class NameSortKey {
public:
    NameSortKey(const QCollator &collator, const QString &label);

    // <0, 0 or >0 as the collator orders the two labels
    int compare(const NameSortKey &other) const;

private:
    QByteArray m_systemKey;
};
