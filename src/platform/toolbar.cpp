// SPDX-License-Identifier: MIT
#include "toolbar.h"

#include "imagelist.h"

#include <QButtonGroup>
#include <QToolButton>
#include <QVBoxLayout>

// Builds a column of checkable icon buttons and keeps button, key and image key in three parallel
// lists, where the same position belongs to one button. The 1-based index doubles as the button
// group id, so a click arrives with the number callers use. Pictures are looked up anew whenever a
// list is set or a button is added.
Toolbar::Toolbar(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
    , m_group(new QButtonGroup(this))
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->setSpacing(1);
    // The stretch stays the last layout item, so spare height gathers below the buttons.
    m_layout->addStretch(1);
    // exclusivity is kept by hand so that setChecked(0) can raise every button
    m_group->setExclusive(false);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int index) {
        // A click on the pressed button has just toggled it off; this presses it again before
        // listeners hear of it.
        setChecked(index);
        Q_EMIT ButtonClick(index);
    });
}

Toolbar::~Toolbar() = default;

void Toolbar::setImageList(ImageList *images)
{
    m_images = images;
    updatePictures();
}

int Toolbar::addButton(const QString &key, const QString &imageKey, const QString &toolTip)
{
    auto *button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setCheckable(true);
    button->setFocusPolicy(Qt::TabFocus);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIconSize(QSize(16, 16));
    button->setToolTip(toolTip);
    button->setFixedSize(24, 24);
    m_buttons.append(button);
    m_keys.append(key);
    m_imageKeys.append(imageKey);
    const int index = count();
    m_group->addButton(button, index);
    // count() already includes the new button: the third one gets index 3 and layout position 2,
    // just ahead of the stretch.
    m_layout->insertWidget(index - 1, button, 0, Qt::AlignHCenter);
    updatePictures();
    return index;
}

int Toolbar::count() const
{
    return int(m_buttons.size());
}

QToolButton *Toolbar::button(int index) const
{
    return index >= 1 && index <= count() ? m_buttons.at(index - 1) : nullptr;
}

QString Toolbar::key(int index) const
{
    return index >= 1 && index <= count() ? m_keys.at(index - 1) : QString();
}

int Toolbar::indexOf(const QString &key) const
{
    // A missing key gives -1 from the list, hence 0; of duplicate keys the first wins.
    return int(m_keys.indexOf(key)) + 1;
}

void Toolbar::setChecked(int index)
{
    for (int i = 1; i <= count(); ++i)
        m_buttons.at(i - 1)->setChecked(i == index);
}

int Toolbar::checked() const
{
    for (int i = 1; i <= count(); ++i) {
        if (m_buttons.at(i - 1)->isChecked())
            return i;
    }
    return 0;
}

QSize Toolbar::sizeHint() const
{
    return QSize(28, m_layout->sizeHint().height());
}

void Toolbar::updatePictures()
{
    for (int i = 0; i < count(); ++i) {
        const QPixmap picture = m_images ? m_images->image(m_imageKeys.at(i)) : QPixmap();
        m_buttons.at(i)->setIcon(picture.isNull() ? QIcon() : QIcon(picture));
    }
}
