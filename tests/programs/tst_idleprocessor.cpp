// SPDX-License-Identifier: MIT
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <unistd.h>

// Both programs, started as the user starts them, take next to no processor time while they wait for
// the user: nothing they watch (the mount table, a timer) keeps them busy.
class TstIdleProcessor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void waitingProgramTakesNoProcessorTime_data();
    void waitingProgramTakesNoProcessorTime();

private:
    // The processor time the process has taken so far, in ms; std::nullopt once it is gone.
    static std::optional<qint64> processorTime(qint64 pid)
    {
        QFile stat(u"/proc/%1/stat"_qs.arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QByteArray text = stat.readAll();
        // the fields after the command's name, which may hold blanks, in parentheses
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        constexpr int userTime = 11; // utime, then stime: the 14th and 15th fields of the line
        if (fields.size() <= userTime + 1)
            return std::nullopt;
        const qint64 ticks = fields.at(userTime).toLongLong() + fields.at(userTime + 1).toLongLong();
        return ticks * 1000 / sysconf(_SC_CLK_TCK);
    }
};

void TstIdleProcessor::waitingProgramTakesNoProcessorTime_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("quillet") << qEnvironmentVariable("OSTELION_QUILLET");
    QTest::newRow("dorvane") << qEnvironmentVariable("OSTELION_DORVANE");
}

void TstIdleProcessor::waitingProgramTakesNoProcessorTime()
{
    QFETCH(QString, program);
    QVERIFY2(!program.isEmpty(), "the test is told the programs by CTest");
    QTemporaryDir here; // dorvane opens on the drive of its working directory and reads its root
    QProcess process;
    process.setProgram(program);
    process.setWorkingDirectory(here.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    process.setProcessEnvironment(environment);
    process.start();
    QVERIFY(process.waitForStarted());

    // once started and waiting, a second of its life takes well under a tenth of a second of
    // processor time; a program kept busy takes all of it, second after second
    constexpr int window = 1000;
    constexpr qint64 idle = window / 10;
    std::optional<qint64> quietest;
    std::optional<qint64> before = processorTime(process.processId());
    for (int second = 0; second < 30 && before && !(quietest && *quietest < idle); ++second) {
        QTest::qWait(window);
        const std::optional<qint64> after = processorTime(process.processId());
        if (!after)
            break;
        quietest = std::min(quietest.value_or(*after - *before), *after - *before);
        before = after;
    }
    QVERIFY2(process.state() == QProcess::Running, "the program ended on its own");
    process.kill();
    process.waitForFinished();
    QVERIFY(quietest);
    qInfo("%s: %lld ms of processor time in its quietest second", qPrintable(program), *quietest);
    QVERIFY2(*quietest < idle, qPrintable(u"%1 ms"_qs.arg(*quietest)));
}

QTEST_GUILESS_MAIN(TstIdleProcessor)
#include "tst_idleprocessor.moc"
