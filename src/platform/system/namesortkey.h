// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QCollator>
#include <QCollatorSortKey>
#include <QString>

#include <optional>

// The key a label sorts by in a collation, made once per label so that sorting compares keys instead
// of collating strings. Keys compare as the collator compares their labels. On Windows the key is the
// system's own (LCMapStringEx), compared byte by byte: the key QCollator gives there is cut short and
// compares as UTF-16, so it does not keep the collation's order.
class NameSortKey {
public:
    NameSortKey(const QCollator &collator, const QString &label);

    // <0, 0 or >0 as the collator orders the two labels
    int compare(const NameSortKey &other) const;

private:
    std::optional<QCollatorSortKey> m_collatorKey; // POSIX: the collator's own (ICU's) key
    QByteArray m_systemKey; // Windows: the system's key
};
