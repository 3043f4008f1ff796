// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

class ImageList;
class QButtonGroup;
class QToolButton;
class QVBoxLayout;

// Vertical tool bar of picture buttons stacked from the top down, numbered from 1. The window places
// it (docked at its right edge over the full height). At most one button shows pressed.
class Toolbar : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Toolbar)

public:
    explicit Toolbar(QWidget *parent = nullptr);
    ~Toolbar() override;

    // Pictures are looked up by key in this list (also for buttons added before it was set).
    void setImageList(ImageList *images);
    ImageList *imageList() const { return m_images; }

    // Appends a button and returns its index (1-based).
    int addButton(const QString &key, const QString &imageKey, const QString &toolTip = QString());
    int count() const;
    QToolButton *button(int index) const; // 1-based; nullptr out of range
    QString key(int index) const;
    int indexOf(const QString &key) const; // 0 when no button has the key

    // Shows the button pressed and every other one raised; 0 (or out of range) raises all.
    // Raises no ButtonClick.
    void setChecked(int index);
    int checked() const; // 0 when none

    QSize sizeHint() const override;

Q_SIGNALS:
    // The user clicked the button; it now shows pressed.
    void ButtonClick(int index);

private:
    void updatePictures();

    ImageList *m_images = nullptr;
    QVBoxLayout *m_layout;
    QButtonGroup *m_group;
    QList<QToolButton *> m_buttons;
    QStringList m_keys;
    QStringList m_imageKeys;
};
