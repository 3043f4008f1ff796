// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <vector>

// Controls that share one name and are told apart by an index (LBound..UBound). The array does not own
// its members; their parent widget does. Each member's objectName is "Name(i)".
template <typename T> class ControlArray {
public:
    explicit ControlArray(const QString &name = {})
        : m_name(name)
    {
    }

    // Appends a control with the next index.
    void add(T *control)
    {
        control->setObjectName(QStringLiteral("%1(%2)").arg(m_name).arg(int(m_items.size())));
        m_items.push_back(control);
    }

    QString name() const { return m_name; }
    int lBound() const { return 0; }
    int uBound() const { return int(m_items.size()) - 1; }
    int count() const { return int(m_items.size()); }
    // nullptr outside LBound..UBound
    T *item(int index) const { return index >= 0 && index < count() ? m_items[size_t(index)] : nullptr; }

private:
    QString m_name;
    std::vector<T *> m_items;
};
