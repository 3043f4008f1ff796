// SPDX-License-Identifier: MIT
#include "namesortkey.h"

#include <windows.h>

#include <string>

// Windows 7 and later; older MinGW headers lack the name
#ifndef SORT_DIGITSASNUMBERS
#define SORT_DIGITSASNUMBERS 0x00000008
#endif

namespace {

// the collator's settings in the flags of LCMapStringEx
DWORD sortFlags(const QCollator &collator)
{
    DWORD flags = LCMAP_SORTKEY;
    if (collator.caseSensitivity() == Qt::CaseInsensitive)
        flags |= NORM_IGNORECASE;
    if (collator.numericMode())
        flags |= SORT_DIGITSASNUMBERS;
    if (collator.ignorePunctuation())
        flags |= NORM_IGNORESYMBOLS;
    return flags;
}

} // namespace

NameSortKey::NameSortKey(const QCollator &collator, const QString &label)
{
    const QString localeName = collator.locale().bcp47Name();
    const std::wstring locale(localeName.toStdWString());
    const auto *text = reinterpret_cast<const wchar_t *>(label.utf16());
    const int length = int(label.size());
    const DWORD flags = sortFlags(collator);
    // the size of a sort key is in bytes
    const int size = LCMapStringEx(locale.c_str(), flags, text, length, nullptr, 0, nullptr, nullptr, 0);
    if (size <= 0) {
        // no key from the system: the label's own code units keep the order total
        m_systemKey = label.toUtf8();
        return;
    }
    m_systemKey.resize(size);
    const int written = LCMapStringEx(locale.c_str(), flags, text, length,
        reinterpret_cast<wchar_t *>(m_systemKey.data()), size, nullptr, nullptr, 0);
    m_systemKey.resize(written > 0 ? written : 0);
}

int NameSortKey::compare(const NameSortKey &other) const
{
    // unsigned bytes, shorter first on a common start: the order the system's keys are made for
    return m_systemKey.compare(other.m_systemKey);
}
