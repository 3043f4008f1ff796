// SPDX-License-Identifier: MIT
#include "optionbuttonarray.h"

#include "focusframe.h"

#include <QKeyEvent>
#include <QStyleOptionButton>

namespace {

// An option button that shows the keyboard focus as a dotted frame around its caption.
class OptionButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QRadioButton::paintEvent(event);
        if (!hasFocus())
            return;
        QStyleOptionButton option;
        initStyleOption(&option);
        drawFocusFrame(this, style()->subElementRect(QStyle::SE_RadioButtonFocusRect, &option, this));
    }
};

} // namespace

OptionButtonArray::OptionButtonArray(const QString &name, QObject *parent)
    : QObject(parent)
    , m_buttons(name)
{
    m_group.setExclusive(true);
    // clicked, not toggled: choosing the selected button again is still a Click, code changes are not
    connect(&m_group, &QButtonGroup::idClicked, this, &OptionButtonArray::Click);
    connect(&m_group, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            updateTabStop();
    });
}

QRadioButton *OptionButtonArray::add(const QString &caption, QWidget *panel)
{
    auto *button = new OptionButton(caption, panel);
    m_buttons.add(button);
    m_group.addButton(button, m_buttons.uBound());
    button->installEventFilter(this);
    updateTabStop();
    return button;
}

void OptionButtonArray::setValue(int index)
{
    if (QRadioButton *button = item(index))
        button->setChecked(true);
}

void OptionButtonArray::updateTabStop()
{
    // one tab stop per group: the selected button, or the first while none is selected
    const int stop = value() >= 0 ? value() : lBound();
    for (int i = lBound(); i <= uBound(); ++i)
        item(i)->setFocusPolicy(i == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

bool OptionButtonArray::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    int step = 0;
    switch (key->key()) {
    case Qt::Key_Down:
    case Qt::Key_Right:
        step = 1;
        break;
    case Qt::Key_Up:
    case Qt::Key_Left:
        step = -1;
        break;
    default:
        return false;
    }
    int at = -1;
    for (int i = lBound(); i <= uBound(); ++i)
        if (item(i) == watched)
            at = i;
    if (at < 0)
        return false;
    // the next button that can be chosen, round the end of the array
    const int n = m_buttons.count();
    for (int k = 1; k < n; ++k) {
        QRadioButton *next = item(((at + step * k) % n + n) % n);
        if (next->isHidden() || !next->isEnabled())
            continue;
        next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        next->click();
        return true;
    }
    return true; // a group of one: the arrow stays on its button
}
