// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>

// A caption label that wraps its text at word boundaries within its width and centres each line.
// Runs of spaces separate words like a single gap would, but a run that does not fit ends the line and
// is not drawn, so captions laid out with runs of spaces show each phrase on a line of its own.
// text() returns the caption exactly as set.
class Label : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Label)

public:
    explicit Label(const QString &caption = {}, QWidget *parent = nullptr);

    // The lines as drawn at the given width.
    QStringList wrappedLines(int width) const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
