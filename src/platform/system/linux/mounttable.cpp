// SPDX-License-Identifier: MIT
#include "mounttable.h"

#include <QFile>

MountTable::MountTable(const QString &fileName)
    : m_fileName(fileName)
{
}

std::optional<QList<MountEntry>> MountTable::entries() const
{
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // a proc file has no size to read up to: readAll reads until the end
    const QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return parse(text);
}

QList<MountEntry> MountTable::parse(const QByteArray &mountInfo)
{
    QList<MountEntry> result;
    for (const QByteArray &line : mountInfo.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // id, parent, major:minor, root, mount point, options, optional fields up to "-", then type,
        // source and the super block's options
        constexpr qsizetype mountPointField = 4;
        constexpr qsizetype firstOptionalField = 6;
        constexpr qsizetype fewestFields = firstOptionalField + 4; // no optional field, "-" and three
        if (fields.size() < fewestFields)
            continue;
        const qsizetype separator = fields.indexOf("-", firstOptionalField);
        if (separator < 0 || separator + 2 >= fields.size())
            continue;
        const QByteArray mountPoint = unescape(fields.at(mountPointField));
        if (!mountPoint.startsWith('/'))
            continue;
        result.append({ mountPoint, unescape(fields.at(separator + 1)), unescape(fields.at(separator + 2)) });
    }
    return result;
}

QByteArray MountTable::unescape(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    const auto isOctal = [](char c) { return c >= '0' && c <= '7'; };
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field.at(i);
        if (c == '\\' && i + 3 < field.size() && isOctal(field.at(i + 1)) && isOctal(field.at(i + 2))
            && isOctal(field.at(i + 3))) {
            const int value
                = (field.at(i + 1) - '0') * 64 + (field.at(i + 2) - '0') * 8 + (field.at(i + 3) - '0');
            if (value <= 0xFF) {
                out.append(char(value));
                i += 3;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}
