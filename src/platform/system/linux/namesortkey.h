// SPDX-License-Identifier: MIT
#pragma once

#include <QCollator>
#include <QCollatorSortKey>
#include <QString>

// The key a label sorts by in a collation, made once per label so that sorting compares keys instead
// of collating strings. Keys compare as the collator compares their labels. Here the key is the
// collator's own (ICU's).
class NameSortKey {
public:
    NameSortKey(const QCollator &collator, const QString &label);

    // <0, 0 or >0 as the collator orders the two labels
    int compare(const NameSortKey &other) const;

private:
    QCollatorSortKey m_collatorKey;
};
