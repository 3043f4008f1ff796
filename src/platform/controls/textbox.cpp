// SPDX-License-Identifier: MIT
#include "textbox.h"

#include <QEvent>

namespace {

// The text as the box shows it: "\r\n" is one line break on screen, a lone "\r" or "\n" one as well;
// every line of an explanation ends with a break, and the last one opens no empty line of its own.
QString shownText(const QString &text)
{
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (shown.endsWith(QLatin1Char('\n')))
        shown.chop(1);
    return shown;
}

} // namespace

TextBox::TextBox(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fontBold = fontBold(); // a bold font inherited from the parent counts
}

void TextBox::setText(const QString &text)
{
    const QString shown = shownText(text);
    // the same text is no change, unless the document was written to behind the box's back (there a
    // line break is a paragraph separator); a text that shows nothing is no exception
    QString inDocument = shown;
    inDocument.replace(QLatin1Char('\n'), QChar::ParagraphSeparator);
    if (text == m_text && document()->toRawText() == inDocument)
        return;
    m_text = text;
    setPlainText(shown);
    Q_EMIT textChanged(m_text);
}

void TextBox::setFontBold(bool bold)
{
    if (bold == fontBold())
        return;
    QFont f = font();
    f.setBold(bold);
    setFont(f); // announced by changeEvent
}

void TextBox::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    // a font set directly, or inherited from the window, changes FontBold as well
    if (event->type() == QEvent::FontChange && fontBold() != m_fontBold) {
        m_fontBold = fontBold();
        Q_EMIT fontBoldChanged(m_fontBold);
    }
}
