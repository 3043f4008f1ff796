// SPDX-License-Identifier: MIT
#pragma once

#include <QGroupBox>

// A panel drawn the classic way: an etched rectangle whose top edge carries the caption, whatever the
// Qt style. Children keep the positions given them, measured from the frame's top left corner.
class Frame : public QGroupBox {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Frame)

public:
    explicit Frame(const QString &caption, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
