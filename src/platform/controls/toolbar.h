// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

class ImageList;
class QButtonGroup;
class QToolButton;
class QVBoxLayout;

// Vertical tool bar of picture buttons stacked from the top down, numbered from 1. The window places
// it (docked at its right edge over the full height). At most one button shows pressed.
// The keyboard reaches it as one tab stop, the pressed button (else the one last moved to); the arrow
// keys, Home and End move between its buttons, Space or Return presses the one that has the focus.
// Screen readers see a tool bar of toggle buttons (checkable push buttons) whose press action is a
// click; each button's accessible name is the program's (QWidget::setAccessibleName on button()), its
// description says whether it is pressed ("gedrückt", "nicht gedrückt"). Tab into the bar announces
// the button that takes the focus.
class Toolbar : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Toolbar)

public:
    explicit Toolbar(QWidget *parent = nullptr);
    ~Toolbar() override;

    // Pictures are looked up by key in this list (also for buttons added before it was set).
    void setImageList(ImageList *images);

    // Appends a button and returns its index (1-based).
    int addButton(const QString &key, const QString &imageKey, const QString &toolTip = QString());
    int count() const;
    QToolButton *button(int index) const; // 1-based; nullptr out of range
    QString key(int index) const;

    // Shows the button pressed and every other one raised; 0 (or out of range) raises all.
    // Raises no ButtonClick.
    void setChecked(int index);
    int checked() const; // 0 when none
    // What a screen reader hears after a button's name: whether it is the pressed one.
    static QString pressedText(bool pressed);

    // The button that Tab reaches (1-based).
    int tabStop() const { return m_tabStop; }

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

Q_SIGNALS:
    // The user clicked the button; it now shows pressed.
    void ButtonClick(int index);

private:
    void updatePictures();
    void setTabStop(int index);
    void leaveByTab(bool forward);

    ImageList *m_images = nullptr;
    QVBoxLayout *m_layout;
    QButtonGroup *m_group;
    QList<QToolButton *> m_buttons;
    QStringList m_keys;
    QStringList m_imageKeys;
    QList<bool> m_pressedHeard; // each button's pressed state as last told to a screen reader
    int m_tabStop = 0;
};
