// SPDX-License-Identifier: MIT
#pragma once

#include "controlarray.h"

#include <QButtonGroup>
#include <QObject>
#include <QRadioButton>

// A control array of option buttons that share one Click(Index) event. The buttons are exclusive within
// their array, so each array can live in its own panel. The array is one radio group for the keyboard,
// as on the desktop: Tab lands on the selected button only, and the arrow keys choose the next or the
// previous button (round the end), raising its Click as a mouse click would.
class OptionButtonArray : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OptionButtonArray)

public:
    OptionButtonArray(const QString &name, QObject *parent = nullptr);

    // Adds the next button (index UBound + 1) with its caption, as a child of the panel.
    QRadioButton *add(const QString &caption, QWidget *panel);

    QString name() const { return m_buttons.name(); }
    int lBound() const { return m_buttons.lBound(); }
    int uBound() const { return m_buttons.uBound(); }
    QRadioButton *item(int index) const { return m_buttons.item(index); }
    // Index of the selected button, or -1.
    int value() const { return m_group.checkedId(); }
    // Selects a button by code; raises no Click.
    void setValue(int index);

Q_SIGNALS:
    // The user chose the button at this index (also when it was already selected).
    void Click(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateTabStop();

    ControlArray<QRadioButton> m_buttons;
    QButtonGroup m_group;
};
