// SPDX-License-Identifier: MIT
#pragma once

#include <QPlainTextEdit>

// A multi-line, locked text box: the user can select, copy and scroll, not edit. Text returns exactly
// the string that was set, line ends ("\r\n") included; the display shows each line break once.
class TextBox : public QPlainTextEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextBox)
    Q_PROPERTY(QString Text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool FontBold READ fontBold WRITE setFontBold NOTIFY fontBoldChanged)

public:
    explicit TextBox(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    // The bold of the box's font, however that font was set.
    bool fontBold() const { return font().bold(); }
    void setFontBold(bool bold);

Q_SIGNALS:
    void textChanged(const QString &text);
    void fontBoldChanged(bool bold);

protected:
    void changeEvent(QEvent *event) override;

private:
    QString m_text;
    bool m_fontBold = false; // as last announced by fontBoldChanged
};
