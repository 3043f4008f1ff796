// SPDX-License-Identifier: MIT
// The cost of a label for every name of a huge directory.
#include "readablename.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <algorithm>
#include <cstdio>

namespace {

// each figure is the median of this many runs
constexpr int runs = 9;

template <typename Names, typename Label> void measure(const char *what, const Names &names, Label label)
{
    QList<double> times;
    qsizetype total = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        for (const auto &name : names)
            total += label(name).size();
        times.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::printf("  %-44s %7.2f ms (median of %d; %lld chars)\n", what, times.at(runs / 2), runs,
        qlonglong(total / runs));
}

} // namespace

int main()
{
    constexpr int count = 100000;
    QList<QString> ascii, umlauts, hostile;
    QList<QByteArray> bytes;
    for (int i = 0; i < count; ++i) {
        ascii.append(QStringLiteral("file_%1_report.txt").arg(i));
        umlauts.append(QStringLiteral("Größenübersicht_%1.txt").arg(i));
        hostile.append(QStringLiteral("evil\u202E%1txt.sh").arg(i));
        bytes.append("file_" + QByteArray::number(i) + "_report.txt");
    }
    std::printf("labels for %d names\n", count);
    measure("ASCII names", ascii, readableLabel);
    measure("names with umlauts", umlauts, readableLabel);
    measure("names with an override", hostile, readableLabel);
    measure("ASCII names as bytes", bytes, readableLabelOfBytes);
    measure("QString::fromUtf8 alone, for comparison", bytes,
        [](const QByteArray &b) { return QString::fromUtf8(b); });
    return 0;
}
