// SPDX-License-Identifier: MIT
#include "xdgfixture.h"

#include "scratchtree.h"
#include "shellopener.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Raw system calls: names that are not UTF-8 must reach the file system unchanged.
bool writeFile(const QByteArray &path, const QByteArray &contents, mode_t mode = 0644)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, contents.constData(), size_t(contents.size())) == contents.size();
    return ::close(fd) == 0 && written;
}

bool makePath(const QByteArray &path)
{
    for (qsizetype slash = path.indexOf('/', 1);; slash = path.indexOf('/', slash + 1)) {
        const QByteArray prefix = slash < 0 ? path : path.left(slash);
        if (::mkdir(prefix.constData(), 0755) != 0 && errno != EEXIST)
            return false;
        if (slash < 0)
            return true;
    }
}

QByteArray readFile(const QByteArray &path)
{
    QByteArray contents;
    FILE *f = std::fopen(path.constData(), "rb");
    if (!f)
        return "<missing>";
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        contents.append(buffer, qsizetype(n));
    std::fclose(f);
    return contents;
}

// Every argument goes to a file of its own, so newlines and odd bytes stay unambiguous. The records
// lie beside the script, one directory per start, named by the process id.
const char recorder[] = "#!/bin/sh\n"
                        "run=\"${0%/*}/runs/$$\"\n"
                        "mkdir \"$run\" || exit 1\n"
                        "printf '%s' \"$#\" > \"$run/argc\"\n"
                        "i=0\n"
                        "for a in \"$@\"; do\n"
                        "  i=$((i + 1))\n"
                        "  printf '%s' \"$a\" > \"$run/arg$i\"\n"
                        "done\n"
                        "pwd -P > \"$run/pwd\"\n"
                        ": > \"$run/done\"\n";

const char mimeTypes[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                         "  <mime-type type=\"application/x-tstopen\">\n"
                         "    <comment>Opener test file</comment>\n"
                         "    <glob pattern=\"*.tstopen\"/>\n"
                         "  </mime-type>\n"
                         "  <mime-type type=\"application/x-tstopenuri\">\n"
                         "    <comment>Opener test file for an application taking URIs</comment>\n"
                         "    <glob pattern=\"*.tstopenuri\"/>\n"
                         "  </mime-type>\n"
                         "  <mime-type type=\"application/x-tstnone\">\n"
                         "    <comment>Opener test file without application</comment>\n"
                         "    <glob pattern=\"*.tstnone\"/>\n"
                         "  </mime-type>\n"
                         "</mime-info>\n";

QByteArray desktopEntry(const QByteArray &script, const char *fieldCode, const char *mimeType)
{
    return QByteArray("[Desktop Entry]\n"
                      "Type=Application\n"
                      "Name=Opener test\n"
                      "NoDisplay=true\n"
                      "Exec=\"")
        + script + "\" " + fieldCode + "\nMimeType=" + mimeType + ";\n";
}

} // namespace

XdgFixture::XdgFixture() = default;

XdgFixture::~XdgFixture()
{
    if (!m_root.isEmpty())
        removeTree(m_root);
}

QString XdgFixture::missingTool()
{
    if (QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty())
        return QStringLiteral("update-mime-database (package shared-mime-info) is not installed");
    return {};
}

QString XdgFixture::setUp()
{
    if (!m_dir.isValid())
        return QStringLiteral("no temporary directory");
    m_root = canonical(QFile::encodeName(m_dir.path()));
    // The script's path goes into Exec lines and the shell script unquoted by any rule of ours
    for (const char c : m_root) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '.' || c == '_' || c == '-'))
            return QStringLiteral("temporary directory with unusual characters: ")
                + QFile::decodeName(m_root);
    }
    const QByteArray data = m_root + "/data";
    const QByteArray config = m_root + "/config";
    const QByteArray system = m_root + "/system"; // stands in for the system-wide directories: empty
    const QByteArray script = m_root + "/record.sh";
    m_files = m_root + "/files";
    m_runs = m_root + "/runs";
    for (const QByteArray &dir : { data + "/mime/packages", data + "/applications", config, system, m_files,
             m_runs, m_root + "/sentinel" }) {
        if (!makePath(dir))
            return QStringLiteral("cannot create ") + QFile::decodeName(dir);
    }

    const bool written = writeFile(data + "/mime/packages/x-tstopen.xml", mimeTypes)
        && writeFile(script, recorder, 0755)
        && writeFile(
            data + "/applications/tstopen.desktop", desktopEntry(script, "%f", "application/x-tstopen"))
        && writeFile(
            data + "/applications/tstopenuri.desktop", desktopEntry(script, "%u", "application/x-tstopenuri"))
        && writeFile(config + "/mimeapps.list",
            "[Default Applications]\n"
            "application/x-tstopen=tstopen.desktop\n"
            "application/x-tstopenuri=tstopenuri.desktop\n")
        && writeFile(m_root + "/sentinel/sentinel.tstopen", "sentinel\n");
    if (!written)
        return QStringLiteral("cannot write the fixture's files");

    QProcess update;
    update.start(QStringLiteral("update-mime-database"), { QFile::decodeName(data + "/mime") });
    if (!update.waitForFinished(60000) || update.exitStatus() != QProcess::NormalExit
        || update.exitCode() != 0)
        return QStringLiteral("update-mime-database failed: ")
            + QString::fromLocal8Bit(update.readAllStandardError());

    qputenv("XDG_DATA_HOME", data);
    qputenv("XDG_DATA_DIRS", system);
    qputenv("XDG_CONFIG_HOME", config);
    qputenv("XDG_CONFIG_DIRS", system);
    return {};
}

bool XdgFixture::createFile(const QByteArray &relative) const
{
    const QByteArray path = m_files + '/' + relative;
    const qsizetype slash = path.lastIndexOf('/');
    return makePath(path.left(slash)) && writeFile(path, "opener test\n");
}

QList<QByteArray> XdgFixture::runDirectories() const
{
    QList<QByteArray> runs;
    const QDir dir(QFile::decodeName(m_runs));
    for (const QString &run : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        runs.append(m_runs + '/' + QFile::encodeName(run));
    return runs;
}

bool XdgFixture::finished(const QByteArray &run)
{
    return ::access((run + "/done").constData(), F_OK) == 0;
}

XdgFixture::Run XdgFixture::readRun(const QByteArray &run)
{
    Run result;
    const int count = readFile(run + "/argc").toInt();
    for (int i = 1; i <= count; ++i)
        result.arguments.append(readFile(run + "/arg" + QByteArray::number(i)));
    result.workingDirectory = readFile(run + "/pwd");
    result.workingDirectory.chop(1); // pwd's newline
    result.processId = run.mid(run.lastIndexOf('/') + 1).toLongLong();
    return result;
}

std::optional<QList<XdgFixture::Run>> XdgFixture::runsBeforeSentinel(int expected) const
{
    const QByteArray sentinel = m_root + "/sentinel/sentinel.tstopen";
    ShellOpener opener;
    if (opener.open(sentinel, m_root + "/sentinel") != ShellOpener::Started)
        return std::nullopt;

    // Whatever was started before the sentinel has had the time the sentinel took; wait for all
    // records to be complete, and for the starts the caller knows of, which may record after it.
    const auto isSentinel = [&](const Run &run) { return run.arguments == QList<QByteArray> { sentinel }; };
    auto allSeen = [&] {
        const QList<QByteArray> runs = runDirectories();
        for (const QByteArray &run : runs) {
            if (!finished(run))
                return false;
        }
        bool sentinelSeen = false;
        int others = 0;
        for (const QByteArray &run : runs) {
            if (isSentinel(readRun(run)) && !sentinelSeen)
                sentinelSeen = true;
            else
                ++others;
        }
        return sentinelSeen && others >= expected;
    };
    if (!QTest::qWaitFor(allSeen, 10000))
        return std::nullopt;

    QList<Run> others;
    bool sentinelSkipped = false;
    for (const QByteArray &run : runDirectories()) {
        Run record = readRun(run);
        if (!sentinelSkipped && isSentinel(record))
            sentinelSkipped = true;
        else
            others.append(record);
    }
    return others;
}

bool XdgFixture::forgetRuns() const
{
    for (const QByteArray &run : runDirectories()) {
        if (!removeTree(run))
            return false;
    }
    return true;
}

QByteArray XdgFixture::canonical(const QByteArray &path)
{
    char resolved[PATH_MAX];
    return realpath(path.constData(), resolved) ? QByteArray(resolved) : QByteArray();
}
