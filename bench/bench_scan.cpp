// SPDX-License-Identifier: MIT
// Scans a huge directory (files, subdirectories, names in mixed case and not valid UTF-8) and loads
// the browser window on it; prints how long each step takes and the peak memory.
#include "directoryscan.h"
#include "fakedrivesource.h"
#include "form1.h"
#include "posixfilesystem.h"
#include "sortednamelist.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace dorvane;

namespace {

long peakKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void makeTree(const QByteArray &root, int files, int dirs)
{
    for (int i = 0; i < files; ++i) {
        QByteArray name = root + "/Datei" + QByteArray::number(i) + ".txt";
        if (i % 97 == 0)
            name = root + "/bin\xff" + QByteArray::number(i);
        const int fd = ::open(name.constData(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0)
            ::close(fd);
    }
    for (int i = 0; i < dirs; ++i)
        ::mkdir((root + "/Ordner" + QByteArray::number(i)).constData(), 0755);
}

// QTemporaryDir cannot remove names that are not valid UTF-8; the bench removes its own.
void removeTree(const QByteArray &root, int files, int dirs)
{
    for (int i = 0; i < files; ++i) {
        QByteArray name = root + "/Datei" + QByteArray::number(i) + ".txt";
        if (i % 97 == 0)
            name = root + "/bin\xff" + QByteArray::number(i);
        ::unlink(name.constData());
    }
    for (int i = 0; i < dirs; ++i)
        ::rmdir((root + "/Ordner" + QByteArray::number(i)).constData());
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const int files = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    const int dirs = 400;

    QTemporaryDir tmp;
    const QByteArray root = QFile::encodeName(tmp.path());
    QElapsedTimer timer;
    timer.start();
    makeTree(root, files, dirs);
    out << "tree of " << files << " files and " << dirs << " directories made in " << timer.elapsed()
        << " ms\n";

    PosixFileSystem fs;
    SortedNameList list;
    for (int round = 1; round <= 3; ++round) {
        timer.restart();
        const ScanResult result = DirectoryScan::run(fs, list, root);
        out << "scan and sort, round " << round << ": " << timer.elapsed() << " ms (dirCount "
            << result.dirCount << ", fileCount " << result.fileCount << ")\n";
    }

    FakeDriveSource drive;
    drive.list = { Drive { tmp.path(), tmp.path() } };
    timer.restart();
    {
        Form1 form(Form1::Services { nullptr, &drive, nullptr, nullptr });
        form.show();
        QApplication::processEvents();
        out << "browser window loaded on the directory and shown: " << timer.elapsed() << " ms\n";
    }
    out << "peak memory: " << peakKiB() / 1024 << " MiB\n";
    removeTree(root, files, dirs);
    return 0;
}
