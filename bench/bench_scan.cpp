// SPDX-License-Identifier: MIT
// Scans a huge directory (files, subdirectories, names in mixed case and not valid UTF-8) and loads
// the browser window on it; prints how long each step takes and the peak memory.
#include "directoryscan.h"
#include "fakedrivesource.h"
#include "form1.h"
#include "posixfilesystem.h"
#include "scratchtree.h"
#include "sortednamelist.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <vector>

#include <sys/resource.h>

using namespace dorvane;

namespace {

long peakKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Files named "Datei<n>.txt", every notUtf8Every-th one a name that is not UTF-8, then the
// subdirectories "Ordner<n>".
bool makeTree(ScratchTree &tree, int files, int dirs)
{
    constexpr int notUtf8Every = 97;
    for (int i = 0; i < files; ++i) {
        const QByteArray number = QByteArray::number(i);
        if (!tree.file(i % notUtf8Every == 0 ? "bin\xff" + number : "Datei" + number + ".txt"))
            return false;
    }
    return tree.dirs("Ordner", dirs);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const int files = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    const int dirs = 400;

    // removed by its bytes at the end, names that are not UTF-8 too
    ScratchTree tree;
    const QByteArray root = tree.path();
    QElapsedTimer timer;
    timer.start();
    if (!makeTree(tree, files, dirs)) {
        out << "the tree could not be made in " << root << '\n';
        return 1;
    }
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

    // the sort pass of a click alone: the stored file names, the first pass in the process (cold
    // caches, fresh memory) and the median of later ones
    ScanResult stored = DirectoryScan::scan(fs, root);
    std::vector<qint64> passes;
    for (int pass = 0; pass < 21; ++pass) {
        QList<ScanName> names = stored.fileNames;
        timer.restart();
        DirectoryScan::sortPass(list, names);
        passes.push_back(timer.nsecsElapsed());
    }
    const qint64 first = passes.front();
    passes.erase(passes.begin());
    std::sort(passes.begin(), passes.end());
    out << "sort pass of the " << std::min<int>(stored.fileCount, DirectoryScan::fileCapacity)
        << " stored file names: first " << first / 1000 << " µs, then " << passes[passes.size() / 2] / 1000
        << " µs (median)\n";

    FakeDriveSource drive;
    const QString rootPath = QFile::decodeName(root);
    drive.list = { Drive { rootPath, rootPath } };
    timer.restart();
    {
        Form1 form(Form1::Services { nullptr, &drive, nullptr, nullptr });
        form.show();
        QApplication::processEvents();
        out << "browser window loaded on the directory and shown: " << timer.elapsed() << " ms\n";
    }
    out << "peak memory: " << peakKiB() / 1024 << " MiB\n";
    return 0;
}
