// SPDX-License-Identifier: MIT
#include "imagelist.h"

#include <QFile>
#include <QImage>

#include <vector>

namespace {

// The strings of an XPM picture, which is C text: a comment, a declaration and a list of string
// literals. Empty when the text holds no string.
QList<QByteArray> xpmStrings(const QByteArray &text)
{
    QList<QByteArray> strings;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = text.at(i);
        if (c == '/' && i + 1 < n && text.at(i + 1) == '*') {
            const qsizetype end = text.indexOf("*/", i + 2);
            if (end < 0)
                break;
            i = end + 1;
        } else if (c == '"') {
            QByteArray string;
            for (++i; i < n && text.at(i) != '"'; ++i) {
                if (text.at(i) == '\\' && i + 1 < n)
                    ++i;
                string += text.at(i);
            }
            if (i >= n)
                return {};
            strings.append(string);
        }
    }
    return strings;
}

// Decodes an XPM file with Qt's own XPM decoder, straight from its strings: the image reader would
// load every image-format plugin (and the libraries behind them) the first time a picture is read,
// which costs a program's start more than all its pictures together. Null when the file is not a
// complete XPM picture.
QImage readXpm(const QString &fileName)
{
    if (!fileName.endsWith(QLatin1String(".xpm"), Qt::CaseInsensitive))
        return {};
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> strings = xpmStrings(file.readAll());
    if (strings.isEmpty())
        return {};
    // the decoder reads as many strings as the header promises: make sure they are there
    const QList<QByteArray> header = strings.first().simplified().split(' ');
    bool ok[4] = {};
    const int height = header.value(1).toInt(&ok[1]);
    const int colours = header.value(2).toInt(&ok[2]);
    header.value(0).toInt(&ok[0]);
    header.value(3).toInt(&ok[3]);
    if (!ok[0] || !ok[1] || !ok[2] || !ok[3] || height < 0 || colours < 0
        || strings.size() < 1 + qsizetype(colours) + height)
        return {};
    std::vector<const char *> lines;
    lines.reserve(size_t(strings.size()));
    for (const QByteArray &string : strings)
        lines.push_back(string.constData());
    return QImage(lines.data());
}

} // namespace

ImageList::ImageList(const QSize &imageSize, QObject *parent)
    : QObject(parent)
    , m_size(imageSize)
{
}

bool ImageList::add(const QString &key, const QPixmap &picture)
{
    if (key.isEmpty() || m_keys.contains(key) || picture.isNull())
        return false;
    m_keys.append(key);
    m_pictures.append(picture.size() == m_size
            ? picture
            : picture.scaled(m_size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return true;
}

bool ImageList::add(const QString &key, const QString &fileName)
{
    const QImage xpm = readXpm(fileName);
    return add(key, xpm.isNull() ? QPixmap(fileName) : QPixmap::fromImage(xpm));
}

QPixmap ImageList::image(const QString &key) const
{
    const qsizetype i = m_keys.indexOf(key);
    return i < 0 ? QPixmap() : m_pictures.at(i);
}

void ImageList::setDescription(const QString &key, const QString &description)
{
    if (description.isEmpty())
        m_descriptions.remove(key);
    else
        m_descriptions.insert(key, description);
}
