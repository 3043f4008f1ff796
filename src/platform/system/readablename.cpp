// SPDX-License-Identifier: MIT
#include "readablename.h"

#include <QList>

#include <algorithm>

namespace {

bool isBidiControl(char32_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F
        || c == 0x061C;
}

bool isHangulFiller(char32_t c)
{
    return c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0;
}

bool isJoiner(char32_t c)
{
    return c == 0x200C || c == 0x200D;
}

bool isTag(char32_t c)
{
    return c >= 0xE0020 && c <= 0xE007F;
}

// A letter, mark or symbol that a joiner may stand beside.
bool joins(char32_t c)
{
    if (c < 0x80)
        return false;
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Symbol_Other:
    case QChar::Symbol_Modifier:
        return !isHangulFiller(c);
    default:
        return false;
    }
}

void appendPoint(QString &out, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        out += QChar(QChar::highSurrogate(c));
        out += QChar(QChar::lowSurrogate(c));
    } else {
        out += QChar(char16_t(c));
    }
}

// Whether c gets a mark where it stands on its own; a joiner or a tag may keep itself by its
// neighbours.
bool mayHide(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || isBidiControl(c) || isHangulFiller(c)
        || (c >= 0xD800 && c <= 0xDFFF) || c == 0x2028 || c == 0x2029
        || (c >= 0xAD && QChar::category(c) == QChar::Other_Format);
}

// Most names are printable ASCII or plain letters: they are their own label.
bool needsMarks(const QString &name)
{
    const auto *u = reinterpret_cast<const char16_t *>(name.constData());
    const auto *end = u + name.size();
    for (; u != end; ++u) {
        if (char16_t(*u - 0x20) < 0x5F) // printable ASCII
            continue;
        if (QChar::isSurrogate(*u) || mayHide(*u))
            return true;
    }
    return false;
}

void appendCode(QString &out, char32_t c)
{
    const bool wide = c > 0xFFFF;
    out += wide ? QLatin1String("\\U") : QLatin1String("\\u");
    out += QString::number(uint(c), 16).toUpper().rightJustified(wide ? 8 : 4, u'0');
}

// The code points of a name; a lone surrogate stays what it is, so that it gets its mark.
QList<char32_t> codePoints(const QString &name)
{
    QList<char32_t> points;
    points.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            points.append(QChar::surrogateToUcs4(c, name.at(i + 1)));
            ++i;
        } else {
            points.append(c.unicode());
        }
    }
    return points;
}

// Where the tag characters after a black flag run up to their cancel tag: the end of a flag
// sequence such as Scotland's, or start when there is none.
qsizetype flagSequenceEnd(const QList<char32_t> &points, qsizetype start)
{
    qsizetype i = start;
    while (i < points.size() && isTag(points.at(i)) && points.at(i) != 0xE007F)
        ++i;
    if (i > start && i < points.size() && points.at(i) == 0xE007F)
        return i + 1;
    return start;
}

void appendLabel(QString &out, const QString &name)
{
    const QList<char32_t> points = codePoints(name);
    for (qsizetype i = 0; i < points.size(); ++i) {
        const char32_t c = points.at(i);
        if (c < 0x20 || c == 0x7F) {
            appendCode(out, c);
            continue;
        }
        if (c == 0x1F3F4) {
            const qsizetype end = flagSequenceEnd(points, i + 1);
            for (qsizetype j = i; j < end; ++j)
                appendPoint(out, points.at(j));
            i = end - 1;
            continue;
        }
        bool marked = mayHide(c);
        if (marked && isJoiner(c) && i > 0 && i + 1 < points.size() && joins(points.at(i - 1))
            && joins(points.at(i + 1)))
            marked = false;
        if (marked)
            appendCode(out, c);
        else
            appendPoint(out, c);
    }
}

} // namespace

QString readableLabel(const QString &name)
{
    if (!needsMarks(name))
        return name;
    QString out;
    out.reserve(name.size());
    appendLabel(out, name);
    return out;
}

int utf8SequenceLength(const QByteArray &bytes, qsizetype i, Surrogates surrogates)
{
    const auto at = [&](qsizetype k) { return k < bytes.size() ? uint(uchar(bytes.at(k))) : 0u; };
    const auto continuation = [](uint b) { return (b & 0xC0) == 0x80; };
    const uint b0 = at(i);
    if (b0 < 0x80)
        return 1;
    if (b0 >= 0xC2 && b0 <= 0xDF)
        return continuation(at(i + 1)) ? 2 : 0;
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        const uint b1 = at(i + 1);
        if (!continuation(b1) || !continuation(at(i + 2)))
            return 0;
        if (b0 == 0xE0 && b1 < 0xA0)
            return 0;
        if (b0 == 0xED && b1 >= 0xA0 && surrogates == SurrogatesAreInvalid)
            return 0;
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        const uint b1 = at(i + 1);
        if (!continuation(b1) || !continuation(at(i + 2)) || !continuation(at(i + 3)))
            return 0;
        if ((b0 == 0xF0 && b1 < 0x90) || (b0 == 0xF4 && b1 >= 0x90))
            return 0;
        return 4;
    }
    return 0;
}

QString readableLabelOfBytes(const QByteArray &bytes)
{
    if (std::all_of(bytes.begin(), bytes.end(), [](char b) { return b >= 0x20 && b < 0x7F; }))
        return QString::fromLatin1(bytes);
    // a byte that begins no sequence of the system's encoding cannot come from a name but still
    // shows what it is
    QString out;
    out.reserve(bytes.size());
    qsizetype runStart = 0;
    const auto flushRun = [&](qsizetype end) {
        if (end > runStart)
            out += readableLabel(
                nameText(QByteArray::fromRawData(bytes.constData() + runStart, end - runStart)));
    };
    qsizetype i = 0;
    while (i < bytes.size()) {
        const int length = nameSequenceLength(bytes, i);
        if (length > 0) {
            i += length;
            continue;
        }
        flushRun(i);
        out += QLatin1String("\\x")
            + QString::number(uchar(bytes.at(i)), 16).toUpper().rightJustified(2, u'0');
        runStart = ++i;
    }
    flushRun(i);
    return out;
}
