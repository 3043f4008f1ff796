// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QObject>
#include <QString>

// One column of a list view's report view.
struct ColumnHeader {
    QString text;
    int width = 0; // pixels
    Qt::Alignment alignment = Qt::AlignLeft;
};

// The column headers of a list view, left to right; they show in the report view. A list view has
// three columns (Text, SubItems(1), SubItems(2)); headers past the third are refused.
class ColumnHeaders : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ColumnHeaders)

public:
    enum { MaxCount = 3 };

    explicit ColumnHeaders(QObject *parent = nullptr);

    // False (and nothing added) once there are three.
    bool add(const QString &text, int width, Qt::Alignment alignment = Qt::AlignLeft);
    int count() const { return int(m_headers.size()); }
    ColumnHeader item(int index) const; // 1-based; an empty header out of range
    void setWidth(int index, int width); // 1-based

Q_SIGNALS:
    void headerAdded(int index); // 1-based
    void widthChanged(int index, int width);

private:
    QList<ColumnHeader> m_headers;
};
