// SPDX-License-Identifier: MIT
#include "label.h"

#include <QPainter>
#include <QRegularExpression>

Label::Label(const QString &caption, QWidget *parent)
    : QLabel(caption, parent)
{
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setWordWrap(true);
    setAttribute(Qt::WA_TranslucentBackground);
}

QStringList Label::wrappedLines(int width) const
{
    const QFontMetrics metrics(font());
    // words with the run of spaces before each one
    struct Word {
        QString gap;
        QString text;
    };
    QList<Word> words;
    static const QRegularExpression pattern(QStringLiteral("( *)([^ ]+)"));
    auto it = pattern.globalMatch(text());
    while (it.hasNext()) {
        const auto match = it.next();
        words.append({ match.captured(1), match.captured(2) });
    }

    QStringList lines;
    QString line;
    for (const Word &word : std::as_const(words)) {
        if (line.isEmpty()) {
            line = word.text; // leading spaces of a line are not drawn
            continue;
        }
        const QString candidate = line + word.gap + word.text;
        if (metrics.horizontalAdvance(candidate) <= width) {
            line = candidate;
        } else {
            lines.append(line);
            line = word.text;
        }
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

void Label::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const QFontMetrics metrics(font());
    const QRect area = contentsRect();
    int y = area.top();
    for (const QString &line : wrappedLines(area.width())) {
        painter.drawText(
            QRect(area.left(), y, area.width(), metrics.height()), Qt::AlignHCenter | Qt::AlignTop, line);
        y += metrics.height();
    }
}
