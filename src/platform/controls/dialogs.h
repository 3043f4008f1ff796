// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QWidget;

// The modal dialogs the programs use. The real one shows Qt dialogs; tests answer a scripted one.
class Dialogs {
public:
    enum Buttons {
        OkOnly = 0, // one OK button, no icon
        Information = 64, // one OK button with the information icon
    };

    virtual ~Dialogs() = default;

    // Returns when the user closes the box. An empty title means the program's title.
    virtual void messageBox(const QString &prompt, int buttons = OkOnly, const QString &title = {}) = 0;
    // The text in the box when the user confirms; "" when the user cancels.
    virtual QString inputBox(const QString &prompt, const QString &title, const QString &defaultAnswer) = 0;
};

class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget *owner = nullptr)
        : m_owner(owner)
    {
    }

    void messageBox(const QString &prompt, int buttons = OkOnly, const QString &title = {}) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultAnswer) override;

private:
    QWidget *m_owner;
};
