// SPDX-License-Identifier: MIT
#include "labelbreak.h"

#include <QFontMetrics>

namespace {

// Marks after which a name may go on on the next line; an opening bracket or quote belongs to what
// follows it.
bool breaksAfter(QChar c)
{
    switch (c.category()) {
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_Other:
        return true;
    default:
        return false;
    }
}

// The number of leading characters of text that fit into width (at least one character, never half
// of a surrogate pair).
qsizetype fittingLength(const QString &text, const QFontMetrics &metrics, int width)
{
    qsizetype low = 0;
    qsizetype high = text.size();
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(text.left(mid)) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    if (low > 0 && low < text.size() && text.at(low - 1).isHighSurrogate())
        --low;
    if (low == 0)
        low = text.size() > 1 && text.at(0).isHighSurrogate() ? 2 : 1;
    return low;
}

} // namespace

QStringList breakLabel(const QString &text, const QFontMetrics &metrics, int width, int maxLines)
{
    QStringList lines;
    QString rest = text.trimmed();
    while (!rest.isEmpty()) {
        if (metrics.horizontalAdvance(rest) <= width) {
            lines.append(rest);
            break;
        }
        if (lines.size() >= maxLines - 1) {
            lines.append(metrics.elidedText(rest, Qt::ElideRight, width));
            break;
        }
        const qsizetype fit = fittingLength(rest, metrics, width);
        // the last boundary within what fits; a mark as the first character is no boundary
        qsizetype cut = fit;
        for (qsizetype p = fit; p >= 1; --p) {
            if (rest.at(p).isSpace() || (p > 1 && breaksAfter(rest.at(p - 1)))) {
                cut = p;
                break;
            }
        }
        lines.append(rest.left(cut).trimmed());
        rest = rest.mid(cut).trimmed();
    }
    if (lines.isEmpty())
        lines.append(QString());
    return lines;
}
