// SPDX-License-Identifier: MIT
#include "toolbar.h"

#include "accessibilitynotice.h"
#include "focusframe.h"
#include "imagelist.h"

#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int pictureSize = 16;
constexpr int buttonSize = 24; // a picture and its raised edge
constexpr int barMargin = 2; // around the column of buttons

// A tool bar button as a screen reader should know it: a push button that can be checked, not the
// check box Qt makes of a checkable button, and whose press is a real click, ButtonClick included
// (Qt's toggle action would only tick the button).
class ToolbarButtonAccessible : public QAccessibleWidget {
public:
    explicit ToolbarButtonAccessible(QToolButton *button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    QToolButton *button() const { return static_cast<QToolButton *>(widget()); }

    // Qt gives AT-SPI no toggle-button role, so a screen reader would read every button alike; the
    // description it reads after the name says which one is pressed.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description && button()->accessibleDescription().isEmpty())
            return Toolbar::pressedText(button()->isChecked());
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = button()->isChecked();
        // a toggle button that is on reads as pressed, as desktop toggle buttons do
        state.pressed = button()->isDown() || button()->isChecked();
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (button()->isEnabled())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction()) {
            if (button()->isEnabled())
                button()->click();
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }

    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        if (actionName == pressAction())
            return { QStringLiteral("Space") };
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }
};

// A picture button that shows the keyboard focus as a dotted frame two pixels inside its edge.
class ToolbarButton : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QToolButton::paintEvent(event);
        if (hasFocus())
            drawFocusFrame(this, rect().adjusted(2, 2, -2, -2));
    }
};

QAccessibleInterface *toolbarFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("Toolbar"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::ToolBar);
    if (className == QLatin1String("QToolButton") && qobject_cast<Toolbar *>(object->parent()))
        return new ToolbarButtonAccessible(static_cast<QToolButton *>(object));
    return nullptr;
}

} // namespace

Toolbar::Toolbar(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
    , m_group(new QButtonGroup(this))
{
    QAccessible::installFactory(toolbarFactory); // Qt keeps each factory once, however often it is given
    // one tab stop: the bar, which hands the focus to its tab-stop button
    setFocusPolicy(Qt::TabFocus);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    m_layout->setContentsMargins(barMargin, barMargin, barMargin, barMargin);
    m_layout->setSpacing(1);
    m_layout->addStretch(1);
    // exclusivity is kept by hand so that setChecked(0) can raise every button
    m_group->setExclusive(false);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int index) {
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
    auto *button = new ToolbarButton(this);
    button->setAutoRaise(true);
    button->setCheckable(true);
    // Tab reaches the bar, never a button itself: the bar passes the focus on (focusInEvent)
    button->setFocusPolicy(Qt::NoFocus);
    button->installEventFilter(this);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIconSize(QSize(pictureSize, pictureSize));
    button->setToolTip(toolTip);
    button->setFixedSize(buttonSize, buttonSize);
    m_buttons.append(button);
    m_keys.append(key);
    m_imageKeys.append(imageKey);
    m_pressedHeard.append(false);
    const int index = count();
    m_group->addButton(button, index);
    m_layout->insertWidget(index - 1, button, 0, Qt::AlignHCenter);
    updatePictures();
    if (m_tabStop == 0)
        setTabStop(index);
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

QString Toolbar::pressedText(bool pressed)
{
    return pressed ? QStringLiteral("gedrückt") : QStringLiteral("nicht gedrückt");
}

void Toolbar::setChecked(int index)
{
    for (int i = 1; i <= count(); ++i) {
        QToolButton *button = m_buttons.at(i - 1);
        button->setChecked(i == index);
        // The screen reader says the new state of the button it is on. A click has toggled the
        // button itself already (and back, on the pressed one): what counts is the state it ends in.
        if (m_pressedHeard.at(i - 1) == button->isChecked())
            continue;
        m_pressedHeard[i - 1] = button->isChecked();
        if (!QAccessible::isActive())
            continue;
        // on AT-SPI with the words themselves, which Qt's own event does not carry
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
        if (!iface || !noticeDescription(QAccessible::uniqueId(iface), pressedText(button->isChecked()))) {
            QAccessibleEvent event(button, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&event);
        }
    }
    // Tab comes back to the pressed button, as to the chosen button of a group
    if (index >= 1 && index <= count())
        setTabStop(index);
}

void Toolbar::setTabStop(int index)
{
    m_tabStop = index;
}

void Toolbar::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    QToolButton *stop = button(m_tabStop);
    if (!stop)
        return;
    stop->setFocus(event->reason());
    // Qt names the bar as the focus once this returns, after the button: the button follows it again
    QTimer::singleShot(0, stop, [stop] {
        if (QAccessible::isActive() && stop->hasFocus()) {
            QAccessibleEvent focus(stop, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
    });
}

void Toolbar::leaveByTab(bool forward)
{
    // The buttons stand where the bar stands in the tab order, wherever they were made: the next
    // stop is looked for from the bar, past everything inside it.
    QWidget *w = this;
    for (;;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (w == this)
            return;
        if (isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled()
            || !w->isVisibleTo(window()))
            continue;
        w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return;
    }
}

bool Toolbar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *button = qobject_cast<QToolButton *>(watched);
    const int index = int(m_buttons.indexOf(button)) + 1;
    if (index < 1)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return QWidget::eventFilter(watched, event);
    int target = 0;
    switch (key->key()) {
    case Qt::Key_Tab:
        leaveByTab(!(key->modifiers() & Qt::ShiftModifier));
        return true;
    case Qt::Key_Backtab:
        leaveByTab(false);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Left:
        target = index > 1 ? index - 1 : count();
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        target = index < count() ? index + 1 : 1;
        break;
    case Qt::Key_Home:
        target = 1;
        break;
    case Qt::Key_End:
        target = count();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Space presses through the button itself; Return does the same here
        if (!key->isAutoRepeat() && button->isEnabled())
            button->click();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
    setTabStop(target);
    m_buttons.at(target - 1)->setFocus(Qt::TabFocusReason);
    return true;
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
    return QSize(buttonSize + 2 * barMargin, m_layout->sizeHint().height());
}

void Toolbar::updatePictures()
{
    for (int i = 0; i < count(); ++i) {
        const QPixmap picture = m_images ? m_images->image(m_imageKeys.at(i)) : QPixmap();
        m_buttons.at(i)->setIcon(picture.isNull() ? QIcon() : QIcon(picture));
    }
}
