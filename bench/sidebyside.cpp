// SPDX-License-Identifier: MIT
// The browser side by side with the command-line tools, in one run and one table.
//
//   bench_sidebyside run BASE [--rounds N] [--slow DRIVE | --slow-skipped REASON]
//           [--slow-serial DRIVE | --slow-serial-skipped REASON] [--valgrind PATH] [--only PART]
//       times ls -U1, find, gio list and a click in dorvane on the trees that bench_fixtures made
//       under BASE (and on DRIVE/e6, the slow file system, with DRIVE/w beside it; --slow-serial names
//       the one that answers one lookup at a time), the first and a second click on a far mount that
//       it mounts afresh every round (bench_slowfs as a plain libfuse file system, with and without
//       default_permissions; the requests of each click counted), start-up of both programs against
//       an empty window and against one with a line of text, memory and the longest stall of the
//       event loop, and prints the table; --only local, far or startup runs that part alone
//   bench_sidebyside click DRIVE DIR [--callgrind] [--counts FILE]
//       one fresh dorvane window on the drive DRIVE (offscreen): a warm-up click on the node W,
//       then the measured click on the node DIR; prints one line of figures, with the requests a
//       bench_slowfs counted into FILE during the click
//
// Every figure is a median over the rounds; each round runs the peers of a row one after the other,
// and a figure's ratio is taken to its peer of the same round. Caches are warm for all: a warm-up
// round that is not counted comes first, and the page cache is never dropped.
#include "fakedrivesource.h"
#include "form1.h"
#include "listitems.h"
#include "listview.h"
#include "treenode.h"
#include "treenodes.h"
#include "treeview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace dorvane;

extern char **environ;

namespace {

// ---- the click, in a process of its own

long statusKiB(const char *field)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray status = file.readAll();
    const qsizetype at = status.indexOf(field);
    if (at < 0)
        return -1;
    return status.mid(at + qstrlen(field)).trimmed().split(' ').value(0).toLong();
}

TreeNode *nodeByText(Form1 &form, const QString &text)
{
    TreeNodes *nodes = form.TreeView1->Nodes();
    for (int i = 1; i <= nodes->count(); ++i)
        if (nodes->item(i)->text() == text)
            return nodes->item(i);
    return nullptr;
}

// The requests a bench_slowfs counted so far (its --counts file), by FUSE opcode.
struct Requests {
    uint64_t byOpcode[256] = {};
    bool read(const std::string &file)
    {
        const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool done = pread(fd, byOpcode, sizeof byOpcode, 0) == ssize_t(sizeof byOpcode);
        close(fd);
        return done;
    }
};

// FUSE opcodes (linux/fuse.h) that a listing sends
enum : unsigned {
    opLookup = 1,
    opForget = 2,
    opGetattr = 3,
    opReadlink = 5,
    opOpendir = 27,
    opReaddir = 28,
    opReleasedir = 29,
    opAccess = 34,
    opBatchForget = 42,
    opStatfs = 17,
};

// "requests N lookup N getattr N ..." for what was asked between two readings: the directory's own
// read (opendir, readdir, releasedir) apart from the rest; forgets need no answer and are left out
std::string requestFields(const Requests &before, const Requests &after)
{
    uint64_t read = 0, other = 0;
    for (unsigned op = 0; op < 256; ++op) {
        const uint64_t n = after.byOpcode[op] - before.byOpcode[op];
        if (op == opOpendir || op == opReaddir || op == opReleasedir)
            read += n;
        else if (op != opForget && op != opBatchForget)
            other += n;
    }
    const auto of
        = [&](unsigned op) { return (unsigned long long)(after.byOpcode[op] - before.byOpcode[op]); };
    char text[256];
    snprintf(text, sizeof text, " requests %llu read %llu lookup %llu getattr %llu readlink %llu access %llu",
        (unsigned long long)other, (unsigned long long)read, of(opLookup), of(opGetattr), of(opReadlink),
        of(opAccess));
    return text;
}

// Opens the node's parents with their plus/minus boxes, as a user does, and brings it into view.
bool showNode(Form1 &form, TreeNode *node)
{
    TreeView *tree = form.TreeView1;
    if (TreeNode *parent = node->parent()) {
        if (!showNode(form, parent))
            return false;
        if (!parent->isExpanded()) {
            const QRect box = tree->buttonRect(parent);
            if (box.isEmpty())
                return false;
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, box.center());
        }
    }
    tree->scrollTo(tree->Nodes()->indexOf(node));
    return QTest::qWaitFor([&] { return !tree->labelRect(node).isEmpty(); });
}

// Runs until the handler has restored the arrow pointer: then it has returned with the list filled.
void waitForHandler(Form1 &form)
{
    QElapsedTimer limit;
    limit.start();
    while (form.mousePointer() != Form1::ArrowPointer && limit.elapsed() < 600000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

int clickMain(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const bool callgrind = args.contains(QStringLiteral("--callgrind"));
    // the requests of the click, where a bench_slowfs counts them
    const qsizetype countsAt = args.indexOf(QStringLiteral("--counts"));
    const std::string countsFile = countsAt > 0 ? args.value(countsAt + 1).toStdString() : std::string();
    Requests before, after;
    FakeDriveSource drive;
    drive.list = { Drive { args.value(2), QString() } };
    Form1::Services services;
    services.drives = &drive;
    Form1 form(services);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;

    TreeNode *warm = nodeByText(form, QStringLiteral("W"));
    if (!warm || !showNode(form, warm)) {
        fprintf(stderr, "bench_sidebyside: no node W under %s\n", qPrintable(args.value(2)));
        return 1;
    }
    QTest::mouseClick(
        form.TreeView1->viewport(), Qt::LeftButton, {}, form.TreeView1->labelRect(warm).center());
    waitForHandler(form);
    QCoreApplication::processEvents();
    form.setMousePointer(Form1::DefaultPointer);

    TreeNode *target = nodeByText(form, args.value(3).toUpper());
    if (!target || !showNode(form, target)) {
        fprintf(stderr, "bench_sidebyside: no node %s\n", qPrintable(args.value(3).toUpper()));
        return 1;
    }
    const QPoint at = form.TreeView1->labelRect(target).center();
    QCoreApplication::processEvents();

    // a 1 ms timer on the window's thread: the longest gap between its ticks is the longest time
    // the window could neither paint nor answer the desktop
    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
    });
    if (!callgrind)
        ticker.start();

    const bool counted = !countsFile.empty() && before.read(countsFile);
    CALLGRIND_ZERO_STATS;
    clock.start();
    QTest::mouseClick(form.TreeView1->viewport(), Qt::LeftButton, {}, at);
    waitForHandler(form);
    const qint64 took = clock.nsecsElapsed();
    CALLGRIND_DUMP_STATS_AT("click");
    const std::string requests
        = counted && after.read(countsFile) ? requestFields(before, after) : std::string();
    ticker.stop();
    longestGap = std::max(longestGap, took - lastTick);

    if (const char *smaps = getenv("BENCH_SMAPS")) {
        QFile in(QStringLiteral("/proc/self/smaps"));
        QFile out(QString::fromLocal8Bit(smaps));
        if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
            out.write(in.readAll());
    }
    printf("click %.3f stall %.3f items %d rss %ld hwm %ld anon %ld%s\n", took / 1e6, longestGap / 1e6,
        form.ListView1->listItems()->count(), statusKiB("VmRSS:"), statusKiB("VmHWM:"), statusKiB("RssAnon:"),
        requests.c_str());
    fflush(stdout);
    // the window's teardown is not part of any figure
    _exit(form.mousePointer() == Form1::ArrowPointer ? 0 : 1);
}

// ---- the run

double nowMs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct Outcome {
    bool ok = false;
    double wallMs = 0;
    double startMs = 0; // the monotonic clock when the process was started
    std::string out;
    bool timedOut = false; // ended by the caller's bound
};

// Starts argv as it is (no shell) and waits for it; its output is kept or thrown away.
Outcome runProcess(const std::vector<std::string> &argv, bool keepOutput, bool quiet = false,
    const char *preload = nullptr, const char *cwd = nullptr, double boundMs = 0)
{
    // the environment as it is, with the probe preloaded where asked for
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e)
        if (strncmp(*e, "LD_PRELOAD=", 11) != 0)
            env.emplace_back(*e);
    if (preload)
        env.push_back(std::string("LD_PRELOAD=") + preload);
    std::vector<char *> envp;
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    Outcome outcome;
    std::vector<char *> args;
    for (const std::string &arg : argv)
        args.push_back(const_cast<char *>(arg.c_str()));
    args.push_back(nullptr);

    int pipeFds[2] = { -1, -1 };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (keepOutput && pipe2(pipeFds, O_CLOEXEC) == 0)
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (cwd)
        posix_spawn_file_actions_addchdir_np(&actions, cwd);

    pid_t pid = 0;
    outcome.startMs = nowMs();
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (pipeFds[1] >= 0)
        close(pipeFds[1]);
    if (spawned != 0) {
        if (pipeFds[0] >= 0)
            close(pipeFds[0]);
        fprintf(stderr, "bench_sidebyside: cannot start %s: %s\n", args[0], strerror(spawned));
        return outcome;
    }
    if (pipeFds[0] >= 0) {
        char buffer[4096];
        ssize_t n;
        while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
            outcome.out.append(buffer, size_t(n));
        close(pipeFds[0]);
    }
    int status = 0;
    if (boundMs > 0 && !keepOutput) {
        // a peer that takes minutes is stopped at the bound and said to be so
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (nowMs() - outcome.startMs > boundMs) {
                kill(pid, SIGKILL);
                outcome.timedOut = true;
                while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
                break;
            }
            usleep(2000);
        }
    } else {
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    }
    outcome.wallMs = nowMs() - outcome.startMs;
    outcome.ok = !outcome.timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!outcome.ok && !outcome.timedOut)
        fprintf(stderr, "bench_sidebyside: %s ended with status %d\n", args[0], status);
    return outcome;
}

// "key value key value ..." after a leading word
std::map<std::string, double> fields(const std::string &line)
{
    std::map<std::string, double> result;
    std::vector<std::string> words;
    size_t start = 0;
    while (start < line.size()) {
        const size_t end = line.find_first_of(" \n", start);
        const size_t stop = end == std::string::npos ? line.size() : end;
        if (stop > start)
            words.push_back(line.substr(start, stop - start));
        start = stop + 1;
    }
    for (size_t i = 0; i + 1 < words.size(); i += 2)
        result[words[i]] = atof(words[i + 1].c_str());
    return result;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string ms(double value)
{
    char text[32];
    snprintf(text, sizeof text, value < 10 ? "%.2f ms" : value < 100 ? "%.1f ms" : "%.0f ms", value);
    return text;
}

std::string ratio(double value)
{
    char text[32];
    snprintf(text, sizeof text, "%.2f×", value);
    return text;
}

struct Series {
    std::vector<double> values;
    std::vector<double> ratios;
    bool failed = false;
    void add(const Outcome &o, double value, double peer)
    {
        if (!o.ok) {
            failed = true;
            return;
        }
        values.push_back(value);
        if (peer > 0)
            ratios.push_back(value / peer);
    }
    std::string cell(bool withRatio = true) const
    {
        if (failed || values.empty())
            return "failed";
        std::string text = ms(median(values));
        if (withRatio && !ratios.empty())
            text += " (" + ratio(median(ratios)) + ")";
        return text;
    }
};

struct Row {
    Row(std::string t, std::string p, std::string d, std::string n, bool s = false)
        : title(std::move(t))
        , path(std::move(p))
        , nodeDrive(std::move(d))
        , nodeName(std::move(n))
        , slow(s)
    {
    }
    std::string title;
    std::string path;
    std::string nodeDrive;
    std::string nodeName;
    bool slow = false;
    Series ls, find, gio, click, stall, rss, hwm, anon, items;
};

std::string selfDir()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    path[n] = '\0';
    std::string dir(path);
    return dir.substr(0, dir.rfind('/'));
}

// The total instruction count of the dump that a bench mode made at its "click" trigger, or of the
// whole run when there is none.
std::optional<double> callgrindIr(const std::string &prefix)
{
    std::optional<double> whole;
    for (const char *suffix : { ".1", "" }) {
        FILE *file = fopen((prefix + suffix).c_str(), "r");
        if (!file)
            continue;
        char line[4096];
        std::optional<double> total;
        bool click = false;
        while (fgets(line, sizeof line, file)) {
            if (!strncmp(line, "summary:", 8) || !strncmp(line, "totals:", 7))
                total = atof(strchr(line, ':') + 1);
            if (strstr(line, "Client Request: click"))
                click = true;
        }
        fclose(file);
        if (click && total)
            return total;
        if (!*suffix)
            whole = total;
    }
    return whole;
}

// ---- the far mount: libfuse 3's high-level API as a plain file system uses it

// The model's options of bench_slowfs: nothing kept by the kernel, no parallel lookups, libfuse's
// default loop, the wait in getattr, readlink, opendir and readdir.
const std::vector<std::string> farModel
    = { "--entry-timeout", "0", "--attr-timeout", "0", "--negative-timeout", "0", "--no-parallel-dirops",
          "--default-loop", "--delay-in", "getattr,readlink,opendir,readdir" };

struct FarRow {
    std::string title;
    bool defaultPermissions = true;
    std::string skipped; // why the row was not run
    Series ls, first, again, stall;
    std::vector<double> lsRequests, firstRequests, againRequests, firstLookups, firstGetattrs, againLookups,
        againGetattrs, files;
};

// A drive with w and an empty e6, over which bench_slowfs mounts the 10^6 tree afresh: nothing of an
// earlier round is left in the kernel's caches.
class FarMount {
public:
    FarMount(const std::string &base, const std::string &countsFile, bool defaultPermissions)
        : m_counts(countsFile)
    {
        char made[] = "/tmp/ostelion-far.XXXXXX";
        if (!mkdtemp(made)) {
            m_error = "no drive could be made";
            return;
        }
        m_drive = made;
        if (!runProcess({ "cp", "-a", base + "/tree/w", m_drive + "/w" }, false).ok
            || mkdir((m_drive + "/e6").c_str(), 0755) != 0) {
            m_error = "the drive could not be filled";
            return;
        }
#ifdef SLOWFS_PROGRAM
        std::vector<std::string> argv = { SLOWFS_PROGRAM, base + "/tree/e6", m_drive + "/e6" };
        argv.insert(argv.end(), farModel.begin(), farModel.end());
        argv.insert(argv.end(), { "--counts", m_counts });
        if (!defaultPermissions)
            argv.push_back("--no-default-permissions");
        std::vector<char *> args;
        for (std::string &arg : argv)
            args.push_back(arg.data());
        args.push_back(nullptr);
        if (posix_spawn(&m_pid, args[0], nullptr, nullptr, args.data(), environ) != 0) {
            m_pid = 0;
            m_error = "bench_slowfs could not be started";
            return;
        }
        // mounted once e6 lies on a device of its own
        struct stat drive {
        }, mounted {};
        for (int i = 0; i < 200; ++i) {
            if (stat(m_drive.c_str(), &drive) == 0 && stat((m_drive + "/e6").c_str(), &mounted) == 0
                && drive.st_dev != mounted.st_dev)
                return;
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = 0;
                break;
            }
            usleep(25000);
        }
        m_error = "mounting failed (is /dev/fuse there?)";
#else
        Q_UNUSED(defaultPermissions);
        m_error = "libfuse3 was not found when building";
#endif
    }
    ~FarMount()
    {
        if (m_pid > 0) {
            // bench_slowfs unmounts on SIGTERM
            kill(m_pid, SIGTERM);
            int status = 0;
            while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) { }
        }
        struct stat drive {
        }, e6 {};
        // never removed through a mount that is still there
        if (!m_drive.empty() && stat(m_drive.c_str(), &drive) == 0
            && (stat((m_drive + "/e6").c_str(), &e6) != 0 || e6.st_dev == drive.st_dev))
            QDir(QString::fromLocal8Bit(m_drive.c_str())).removeRecursively();
    }
    FarMount(const FarMount &) = delete;
    FarMount &operator=(const FarMount &) = delete;

    const std::string &error() const
    {
        return m_error;
    }
    const std::string &drive() const
    {
        return m_drive;
    }

private:
    std::string m_counts;
    std::string m_drive;
    std::string m_error;
    pid_t m_pid = 0;
};

void runFarRound(FarRow &row, const std::string &base, const std::string &self, const std::string &countsFile)
{
    const FarMount mount(base, countsFile, row.defaultPermissions);
    if (!mount.error().empty()) {
        row.skipped = mount.error();
        return;
    }
    Requests before, after;
    before.read(countsFile);
    const Outcome ls = runProcess({ "ls", "-U1", mount.drive() + "/e6" }, false);
    after.read(countsFile);
    const double peer = ls.ok ? ls.wallMs : 0;
    row.ls.add(ls, ls.wallMs, 0);
    row.lsRequests.push_back(fields(requestFields(before, after))["requests"]);
    for (Series *click : { &row.first, &row.again }) {
        const Outcome o = runProcess({ self, "click", mount.drive(), "e6", "--counts", countsFile }, true);
        std::map<std::string, double> f = fields(o.out);
        Outcome clicked = o;
        clicked.ok = o.ok && f.count("click") && f["items"] > 0 && f.count("requests");
        click->add(clicked, f["click"], peer);
        if (!clicked.ok)
            continue;
        const bool first = click == &row.first;
        (first ? row.firstRequests : row.againRequests).push_back(f["requests"]);
        (first ? row.firstLookups : row.againLookups).push_back(f["lookup"]);
        (first ? row.firstGetattrs : row.againGetattrs).push_back(f["getattr"]);
        if (first) {
            row.files.push_back(f["items"]);
            row.stall.add(clicked, f["stall"], 0);
        }
    }
}

// ---- where the memory lies

// Resident KiB by what is mapped (a library's file, [heap], [stack], or "anonymous" for the rest), from
// a copy of /proc/PID/smaps.
std::map<std::string, double> residentByMapping(const std::string &file)
{
    std::map<std::string, double> result;
    FILE *in = fopen(file.c_str(), "r");
    if (!in)
        return result;
    char line[4096];
    std::string current = "anonymous";
    while (fgets(line, sizeof line, in)) {
        unsigned long long kib = 0;
        if (sscanf(line, "Rss: %llu kB", &kib) == 1) {
            result[current] += double(kib);
            continue;
        }
        // a mapping's first line: address range, permissions, offset, device, inode, then the name
        char range[128], perms[16], offset[32], device[32];
        unsigned long long inode = 0;
        int consumed = 0;
        if (sscanf(line, "%127s %15s %31s %31s %llu %n", range, perms, offset, device, &inode, &consumed) == 5
            && strchr(range, '-')) {
            std::string name = line + consumed;
            while (!name.empty() && (name.back() == '\n' || name.back() == ' '))
                name.pop_back();
            const size_t slash = name.rfind('/');
            current = name.empty() ? "anonymous" : slash == std::string::npos ? name : name.substr(slash + 1);
        }
    }
    fclose(in);
    return result;
}

// ---- Windows under Wine: the programs as built, the probe loaded as Qt's generic plugin

struct WineRun {
    std::string wine; // the wine loader
    std::string bin; // the Windows build's bin/, with generic/benchprobe.dll
    std::string probeOut; // where the probe writes its line (a Linux path; Z:\\ and the same for Windows)
};

// The wall time of one Windows program from the start of wine to its end, which the probe makes right
// after the first frame, and what the probe said (ms since the Windows process was made, size,
// memory); the current directory picks the drive a program opens on.
Outcome runWine(const WineRun &w, const std::vector<std::string> &args, const std::string &cwd,
    std::map<std::string, double> *probe, double boundMs = 120000)
{
    unlink(w.probeOut.c_str());
    std::vector<std::string> argv = { w.wine };
    argv.insert(argv.end(), args.begin(), args.end());
    Outcome o = runProcess(argv, false, true, nullptr, cwd.c_str(), boundMs);
    if (!probe)
        return o;
    FILE *file = fopen(w.probeOut.c_str(), "r");
    char line[256] = {};
    const bool read = file && fgets(line, sizeof line, file);
    if (file)
        fclose(file);
    double ms = 0;
    int width = 0, height = 0;
    unsigned long long ws = 0, peak = 0, priv = 0;
    if (!read
        || sscanf(line, "firstframe %lf %d %d %llu %llu %llu", &ms, &width, &height, &ws, &peak, &priv)
            != 6) {
        o.ok = false;
        return o;
    }
    *probe = { { "ms", ms }, { "w", width }, { "h", height }, { "ws", double(ws) }, { "peak", double(peak) },
        { "private", double(priv) } };
    return o;
}

struct WineRows {
    bool dir6TimedOut = false;
    Series dir4, dir6, own4, own6, ownSmall, quillet, bare, text, peakSmall, peak4, peak6, peakText;
    bool ran = false;
};

void runWineRounds(const WineRun &w, const std::string &base, int rounds, WineRows &rows)
{
    const std::string dorvane = w.bin + "/dorvane.exe";
    const std::string quillet = w.bin + "/quillet.exe";
    const std::string bare = w.bin + "/bench_startup_bare.exe";
    const std::string small = base + "/tree/w", e4 = base + "/tree/e4", e6 = base + "/tree/e6";
    const std::vector<std::string> probe = { "-plugin", "benchprobe" };
    const auto with = [&](std::string program, std::vector<std::string> args) {
        args.insert(args.begin(), std::move(program));
        args.insert(args.end(), probe.begin(), probe.end());
        return args;
    };
    int width = 0, height = 0;
    // start-up: ten rounds at least, as on Linux; the drives: the rounds asked for
    const int startupRounds = std::max(rounds, 10);
    for (int round = 0; round <= startupRounds; ++round) {
        std::map<std::string, double> f, fq, fb, ft;
        const Outcome own = runWine(w, with(dorvane, {}), small, &f);
        if (round == 0) {
            width = int(f["w"]);
            height = int(f["h"]);
        }
        const Outcome q = runWine(w, with(quillet, {}), small, &fq);
        const Outcome b
            = runWine(w, with(bare, { std::to_string(width), std::to_string(height) }), small, &fb);
        const Outcome t
            = runWine(w, with(bare, { std::to_string(width), std::to_string(height), "--text" }), small, &ft);
        if (round == 0)
            continue;
        rows.ran = true;
        rows.text.add(t, t.wallMs, b.ok ? b.wallMs : 0);
        rows.bare.add(b, b.wallMs, 0);
        rows.ownSmall.add(own, own.wallMs, t.ok ? t.wallMs : 0);
        rows.quillet.add(q, q.wallMs, t.ok ? t.wallMs : 0);
        rows.peakText.add(t, ft["peak"] / 1024, 0);
        rows.peakSmall.add(own, f["peak"] / 1024, 0);
    }
    for (int round = 0; round <= rounds; ++round) {
        std::map<std::string, double> f4, f6;
        const Outcome d4 = runWine(w, { "cmd", "/c", "dir", "/b", "/a" }, e4, nullptr);
        const Outcome o4 = runWine(w, with(dorvane, {}), e4, &f4);
        // cmd's dir lists 10^6 entries for minutes under Wine: once past its bound it is not asked again
        Outcome d6;
        if (!rows.dir6TimedOut) {
            d6 = runWine(w, { "cmd", "/c", "dir", "/b", "/a" }, e6, nullptr, 60000);
            rows.dir6TimedOut = d6.timedOut;
        }
        const Outcome o6 = runWine(w, with(dorvane, {}), e6, &f6);
        if (round == 0)
            continue;
        rows.dir4.add(d4, d4.wallMs, 0);
        rows.dir6.add(d6, d6.wallMs, 0);
        rows.own4.add(o4, o4.wallMs, d4.ok ? d4.wallMs : 0);
        rows.own6.add(o6, o6.wallMs, d6.ok ? d6.wallMs : 0);
        rows.peak4.add(o4, f4["peak"] / 1024, 0);
        rows.peak6.add(o6, f6["peak"] / 1024, 0);
    }
}

int runMain(int argc, char *argv[])
{
    const std::string base = argv[2];
    int rounds = 5;
    std::string slow = "not asked for";
    std::string slowDrive;
    std::string serial = "not asked for";
    std::string serialDrive;
    std::string valgrind;
    std::string only; // one part of the run: local, far, startup or wine
    WineRun wine;
    for (int i = 3; i + 1 < argc; i += 2) {
        if (!strcmp(argv[i], "--rounds"))
            rounds = std::max(1, atoi(argv[i + 1]));
        else if (!strcmp(argv[i], "--slow"))
            slowDrive = argv[i + 1];
        else if (!strcmp(argv[i], "--slow-skipped"))
            slow = argv[i + 1];
        else if (!strcmp(argv[i], "--slow-serial"))
            serialDrive = argv[i + 1];
        else if (!strcmp(argv[i], "--slow-serial-skipped"))
            serial = argv[i + 1];
        else if (!strcmp(argv[i], "--wine"))
            wine.wine = argv[i + 1];
        else if (!strcmp(argv[i], "--wine-bin"))
            wine.bin = argv[i + 1];
        else if (!strcmp(argv[i], "--only"))
            only = argv[i + 1];
        else if (!strcmp(argv[i], "--valgrind"))
            valgrind = argv[i + 1];
    }
    const std::string dir = selfDir();
    const std::string self = dir + "/bench_sidebyside";
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt wants a private runtime directory and complains on every start without one
    char runtime[] = "/tmp/bench-runtime.XXXXXX";
    const bool ownRuntime = !getenv("XDG_RUNTIME_DIR") && mkdtemp(runtime);
    if (ownRuntime)
        setenv("XDG_RUNTIME_DIR", runtime, 1);
    const double began = nowMs();

    const std::string slowTitle = "1 000 000 entries behind a 200 µs file system (FUSE)";
    const std::string serialTitle
        = "1 000 000 entries behind a 200 µs file system answering one lookup at a time, no attribute "
          "cache (FUSE)";
    std::vector<Row> rows;
    rows.emplace_back("10 000 entries, local disk", base + "/tree/e4", base + "/tree", "e4");
    rows.emplace_back("100 000 entries, local disk", base + "/tree/e5", base + "/tree", "e5");
    rows.emplace_back(
        "1 000 000 entries (one in ten a directory), local disk", base + "/tree/e6", base + "/tree", "e6");
    rows.emplace_back(
        "1 000 000 files, no subdirectory, local disk", base + "/tree/f6", base + "/tree", "f6");
    // read to its end (no subdirectory fills the directory count); find and gio would take minutes
    rows.emplace_back(
        "10 000 000 files, no subdirectory, local disk", base + "/tree/f7", base + "/tree", "f7", true);
    const bool slowMounted = !slowDrive.empty();
    if (slowMounted)
        rows.emplace_back(slowTitle, slowDrive + "/e6", slowDrive, "e6", true);
    const bool serialMounted = !serialDrive.empty();
    if (serialMounted)
        rows.emplace_back(serialTitle, serialDrive + "/e6", serialDrive, "e6", true);

    std::vector<FarRow> farRows(2);
    farRows[0].title
        = "1 000 000 entries on a far mount answering one lookup at a time (libfuse 3 high-level, "
          "timeouts 0, no parallel lookups, 200 µs in getattr, readlink, opendir and readdir), "
          "default_permissions";
    farRows[1].title = "the same far mount without default_permissions";
    farRows[1].defaultPermissions = false;

    // start-up: each program against an empty window of its own size, every run a fresh process
    struct Startup {
        Startup(std::string t, std::string p)
            : title(std::move(t))
            , program(std::move(p))
        {
        }
        std::string title;
        std::string program;
        int width = 0, height = 0;
        Series bare, text, own, ownToText, bareRss, textRss, bareAnon, ownRss;
    };
    std::vector<Startup> startups;
    startups.emplace_back("quillet", QUILLET_PROGRAM);
    startups.emplace_back("dorvane", DORVANE_PROGRAM);
    const std::string bareProgram = BARE_PROGRAM;
    const auto firstFrame = [](const Outcome &o, std::map<std::string, double> *f) {
        const size_t at = o.out.find("firstframe ");
        if (!o.ok || at == std::string::npos)
            return -1.0;
        const std::string line = o.out.substr(at);
        char *end = nullptr;
        const double ns = strtod(line.c_str() + 11, &end);
        int w = 0, h = 0;
        long rss = 0, hwm = 0, anon = 0;
        sscanf(end, "%d %d %ld %ld %ld", &w, &h, &rss, &hwm, &anon);
        if (f)
            *f = { { "w", w }, { "h", h }, { "rss", double(rss) }, { "hwm", double(hwm) },
                { "anon", double(anon) } };
        return ns / 1e6 - o.startMs;
    };

    const int startupRounds = std::max(rounds, 10);
    const auto wanted = [&only](const char *part) { return only.empty() || only == part; };
    for (int round = 0; round <= (wanted("startup") ? startupRounds : -1); ++round) {
        for (Startup &s : startups) {
            std::map<std::string, double> f;
            const Outcome own = runProcess({ s.program }, true, false, FIRSTFRAME_PROBE);
            const double ownMs = firstFrame(own, &f);
            if (round == 0) {
                s.width = int(f["w"]);
                s.height = int(f["h"]);
                continue;
            }
            const Outcome bare
                = runProcess({ bareProgram, std::to_string(s.width), std::to_string(s.height) }, true, false,
                    FIRSTFRAME_PROBE);
            const Outcome text
                = runProcess({ bareProgram, std::to_string(s.width), std::to_string(s.height), "--text" },
                    true, false, FIRSTFRAME_PROBE);
            std::map<std::string, double> fb;
            const double bareMs = firstFrame(bare, &fb);
            std::map<std::string, double> ft;
            const double textMs = firstFrame(text, &ft);
            Outcome okText = text;
            okText.ok = textMs > 0;
            s.text.add(okText, textMs, bareMs);
            s.textRss.add(okText, ft["rss"] / 1024, 0);
            Outcome okOwn = own, okBare = bare;
            okOwn.ok = ownMs > 0;
            okBare.ok = bareMs > 0;
            s.bare.add(okBare, bareMs, 0);
            s.own.add(okOwn, ownMs, bareMs);
            s.ownToText.add(okOwn, ownMs, okText.ok ? textMs : 0);
            s.bareRss.add(okBare, fb["rss"] / 1024, 0);
            s.bareAnon.add(okBare, fb["anon"] / 1024, 0);
            s.ownRss.add(okOwn, f["rss"] / 1024, 0);
        }
    }

    // where the memory lies: the window with text at its first frame against dorvane after the 10^6 click
    std::vector<std::pair<std::string, double>> memoryParts; // the largest differences, KiB
    double memoryTotal[2] = { 0, 0 };
    // (the window with text at dorvane's size, which the start-up rounds found or one start finds)
    int dorvaneWidth = startups[1].width, dorvaneHeight = startups[1].height;
    if (wanted("local") && dorvaneWidth <= 0) {
        std::map<std::string, double> f;
        if (firstFrame(runProcess({ startups[1].program }, true, false, FIRSTFRAME_PROBE), &f) > 0) {
            dorvaneWidth = int(f["w"]);
            dorvaneHeight = int(f["h"]);
        }
    }
    if (wanted("local") && dorvaneWidth > 0) {
        const std::string textSmaps = std::string(ownRuntime ? runtime : "/tmp") + "/bench-smaps-text";
        const std::string clickSmaps = std::string(ownRuntime ? runtime : "/tmp") + "/bench-smaps-click";
        setenv("BENCH_SMAPS", textSmaps.c_str(), 1);
        runProcess({ bareProgram, std::to_string(dorvaneWidth), std::to_string(dorvaneHeight), "--text" },
            true, false, FIRSTFRAME_PROBE);
        setenv("BENCH_SMAPS", clickSmaps.c_str(), 1);
        runProcess({ self, "click", base + "/tree", "e6" }, true);
        unsetenv("BENCH_SMAPS");
        const std::map<std::string, double> text = residentByMapping(textSmaps);
        const std::map<std::string, double> click = residentByMapping(clickSmaps);
        std::map<std::string, double> difference;
        for (const auto &[name, kib] : click) {
            difference[name] += kib;
            memoryTotal[1] += kib;
        }
        for (const auto &[name, kib] : text) {
            difference[name] -= kib;
            memoryTotal[0] += kib;
        }
        memoryParts.assign(difference.begin(), difference.end());
        std::sort(memoryParts.begin(), memoryParts.end(),
            [](const auto &a, const auto &b) { return std::abs(a.second) > std::abs(b.second); });
        unlink(textSmaps.c_str());
        unlink(clickSmaps.c_str());
    }

    // the directories: round 0 warms every cache and is not counted
    for (int round = 0; round <= (wanted("local") ? rounds : -1); ++round) {
        for (Row &row : rows) {
            const Outcome ls = runProcess({ "ls", "-U1", row.path }, false);
            Outcome find, gio;
            if (!row.slow) {
                find = runProcess({ "find", row.path, "-maxdepth", "1", "-printf", "%y %s %T@\\n" }, false);
                gio = runProcess(
                    { "gio", "list", "-a", "standard::type,standard::size,time::modified", row.path }, false);
            }
            const Outcome click = runProcess({ self, "click", row.nodeDrive, row.nodeName }, true);
            std::map<std::string, double> f = fields(click.out);
            Outcome clicked = click;
            clicked.ok = click.ok && f.count("click") && f["items"] > 0;
            if (round == 0)
                continue;
            const double peer = ls.ok ? ls.wallMs : 0;
            row.ls.add(ls, ls.wallMs, 0);
            if (!row.slow) {
                row.find.add(find, find.wallMs, peer);
                row.gio.add(gio, gio.wallMs, peer);
            }
            row.click.add(clicked, f["click"], peer);
            row.stall.add(clicked, f["stall"], 0);
            row.rss.add(clicked, f["rss"] / 1024, 0);
            row.hwm.add(clicked, f["hwm"] / 1024, 0);
            row.anon.add(clicked, f["anon"] / 1024, 0);
            row.items.add(clicked, f["items"], 0);
        }
    }

    // the far mount, mounted afresh for every round: the first click after mounting, then a second
    {
        const std::string countsFile
            = std::string(ownRuntime ? runtime : "/tmp") + "/bench-far-counts." + std::to_string(getpid());
        for (int round = 1; round <= (wanted("far") ? rounds : 0); ++round)
            for (FarRow &row : farRows)
                if (row.skipped.empty())
                    runFarRound(row, base, self, countsFile);
        unlink(countsFile.c_str());
    }

    // Windows under Wine, where a build for it is given
    WineRows wineRows;
    if (!wine.wine.empty() && !wine.bin.empty() && wanted("wine")) {
        wine.probeOut
            = std::string(ownRuntime ? runtime : "/tmp") + "/bench-probe." + std::to_string(getpid());
        std::string windowsPath = "Z:" + wine.probeOut;
        std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
        setenv("BENCH_PROBE_OUT", windowsPath.c_str(), 1);
        runWineRounds(wine, base, rounds, wineRows);
        unlink(wine.probeOut.c_str());
    }

    // instruction counts, which do not depend on how busy the machine is
    std::string irLs = "—", irClick = "not measured (no valgrind)";
    if (!valgrind.empty() && wanted("local")) {
        char prefix[] = "/tmp/bench_callgrind.XXXXXX";
        if (mkdtemp(prefix)) {
            const std::string out = std::string(prefix) + "/click";
            const std::string outLs = std::string(prefix) + "/ls";
            runProcess({ valgrind, "--tool=callgrind", "--callgrind-out-file=" + out, self, "click",
                           base + "/tree", "e5", "--callgrind" },
                false, true);
            runProcess({ valgrind, "--tool=callgrind", "--callgrind-out-file=" + outLs, "ls", "-U1",
                           base + "/tree/e5" },
                false, true);
            const std::optional<double> click = callgrindIr(out);
            const std::optional<double> ls = callgrindIr(outLs);
            char text[96];
            if (ls) {
                snprintf(text, sizeof text, "ls -U1 %.1f M", *ls / 1e6);
                irLs = text;
            }
            if (click) {
                snprintf(text, sizeof text, "%.1f M", *click / 1e6);
                irClick = text;
                if (ls) {
                    snprintf(text, sizeof text, " (%.2f×)", *click / *ls);
                    irClick += text;
                }
            } else {
                irClick = "failed";
            }
            QDir(QString::fromLocal8Bit(prefix)).removeRecursively();
        }
    }

    // ---- the table
    const auto line = [](const std::vector<std::string> &cells) {
        std::string text = "|";
        for (const std::string &cell : cells)
            text += " " + cell + " |";
        printf("%s\n", text.c_str());
    };
    char cores[64];
    snprintf(cores, sizeof cores, "%ld", sysconf(_SC_NPROCESSORS_ONLN));
    printf("\nOne run, %d rounds (start-up %d), medians; ratios to the peer of the same round; %s cores; "
           "caches warm for all (a warm-up round first, the page cache is not dropped).\n\n",
        rounds, startupRounds, cores);
    line({ "case", "ls -U1 / bare window", "find -maxdepth 1 -printf", "gio list -a", "dorvane", "target" });
    line({ "---", "---", "---", "---", "---", "---" });
    const char *targets[] = { "≤ 1.5×", "—", "≤ 0.5×", "≤ 1.05×" };
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        line({ row.title, row.ls.cell(false), row.slow ? "skipped (¹)" : row.find.cell(),
            row.slow ? "skipped (¹)" : row.gio.cell(), "click " + row.click.cell(),
            i < std::size(targets) ? targets[i] : "≤ 1×" });
    }
    if (!slowMounted)
        line({ slowTitle, "skipped: " + slow, "", "", "", "≤ 1×" });
    if (!serialMounted)
        line({ serialTitle, "skipped: " + serial, "", "", "", "≤ 1×" });
    for (const FarRow &row : farRows) {
        if (!row.skipped.empty()) {
            line({ row.title, "skipped: " + row.skipped, "", "", "", "≤ 1× (first click)" });
            continue;
        }
        line({ row.title, row.ls.cell(false), "skipped (¹)", "skipped (¹)",
            "first click " + row.first.cell() + "; again " + row.again.cell(), "≤ 1× (first click)" });
    }
    for (const Startup &s : startups)
        line({ "start-up to the first frame, " + s.title,
            "bare " + s.bare.cell(false) + "; with a line of text " + s.text.cell(), "—", "—",
            s.title + " " + s.own.cell() + "; " + ratio(median(s.ownToText.ratios)) + " the window with text",
            "≤ 1.2× the window with text" });

    const Row *big = rows.size() > 2 ? &rows[2] : nullptr;
    if (big && !big->rss.values.empty() && !startups[1].bareRss.values.empty()) {
        const double bare = median(startups[1].bareRss.values);
        const double after = median(big->rss.values);
        char own[96], peer[96];
        snprintf(peer, sizeof peer, "bare %.1f MiB; with a line of text %.1f MiB", bare,
            median(startups[1].textRss.values));
        const double text = median(startups[1].textRss.values);
        snprintf(own, sizeof own, "%.1f MiB (%+.1f MiB; %+.1f MiB over the window with text; peak %.1f MiB)",
            after, after - bare, after - text, median(big->hwm.values));
        line({ "memory (VmRSS) after the 10^6 click, against the bare window", peer, "—", "—", own,
            "≤ +5 MiB over the window with text" });
        // most of VmRSS is pages of shared libraries, which every Qt program shares
        const double bareAnon = median(startups[1].bareAnon.values);
        const double anon = median(big->anon.values);
        snprintf(peer, sizeof peer, "bare %.1f MiB", bareAnon);
        snprintf(own, sizeof own, "%.1f MiB (%+.1f MiB)", anon, anon - bareAnon);
        line({ "of it private to the process (RssAnon: heap, stacks)", peer, "—", "—", own, "—" });
    }
    for (const Row &row : rows)
        if (&row == big || row.slow)
            line({ "longest event-loop stall during the click: " + row.title, "—", "—", "—",
                row.stall.cell(false), "≤ 50 ms" });
    for (const FarRow &row : farRows)
        if (row.skipped.empty())
            line({ "longest event-loop stall during the first click: " + row.title, "—", "—", "—",
                row.stall.cell(false), "≤ 50 ms" });
    line({ "instructions (callgrind Ir) of the 10^5 click", irLs, "—", "—", irClick, "repeatable" });
    if (wineRows.ran) {
        const auto mib = [](const Series &s) {
            char text[32];
            snprintf(text, sizeof text, "%.0f MiB", median(s.values));
            return std::string(s.values.empty() ? "failed" : text);
        };
        line(
            { "Windows under Wine: 10 000 entries in the root of the drive, start until the first frame (the "
              "root's files listed)",
                "cmd /c dir /b /a " + wineRows.dir4.cell(false), "—", "—",
                "dorvane.exe " + wineRows.own4.cell(), "≤ 1×" });
        line({ "Windows under Wine: 1 000 000 entries in the root of the drive, the same",
            "cmd /c dir /b /a "
                + (wineRows.dir6TimedOut ? std::string("not done in 60 s") : wineRows.dir6.cell(false)),
            "—", "—", "dorvane.exe " + wineRows.own6.cell(), "≤ 1×" });
        line({ "Windows under Wine: start-up to the first frame, small drive",
            "bare " + wineRows.bare.cell(false) + "; with one label " + wineRows.text.cell(), "—", "—",
            "quillet.exe " + wineRows.quillet.cell() + "; dorvane.exe " + wineRows.ownSmall.cell()
                + " (ratios to the window with one label)",
            "≤ 1.1× the window with one label" });
        char grow[64];
        snprintf(grow, sizeof grow, "%+.1f MiB",
            median(wineRows.peak6.values) - median(wineRows.peakSmall.values));
        line({ "Windows under Wine: peak memory (peak working set)",
            "window with one label " + mib(wineRows.peakText), "—", "—",
            "dorvane.exe small drive " + mib(wineRows.peakSmall) + ", 10^4 " + mib(wineRows.peak4) + ", 10^6 "
                + mib(wineRows.peak6) + " (" + grow + " from the small drive to 10^6)",
            "≤ +10 MiB from a small drive to 10^6" });
    }
    printf("\n");
    printf("(¹) find and gio stat every entry one after the other: 10^6 × 200 µs is over 200 s a run, 10^7 "
           "local entries some two minutes.\n");
    if (!memoryParts.empty()) {
        printf(
            "\nWhere dorvane's memory after the 10^6 click lies beside the window with a line of text's at "
            "its first frame (VmRSS by mapping, one process each; %.1f MiB against %.1f MiB):\n\n",
            memoryTotal[1] / 1024, memoryTotal[0] / 1024);
        line({ "mapping", "dorvane − window with text" });
        line({ "---", "---" });
        double rest = 0;
        for (size_t i = 0; i < memoryParts.size(); ++i) {
            if (i < 14) {
                char text[64];
                snprintf(text, sizeof text, "%+.2f MiB", memoryParts[i].second / 1024);
                line({ memoryParts[i].first, text });
            } else {
                rest += memoryParts[i].second;
            }
        }
        char text[64];
        snprintf(text, sizeof text, "%+.2f MiB", rest / 1024);
        line({ "the rest", text });
        printf("\n");
    }
    // what the far mount was asked: requests apart from the directory's own read (opendir, readdir,
    // releasedir) and the forgets, which wait for no answer
    for (const FarRow &row : farRows) {
        if (!row.skipped.empty() || row.files.empty())
            continue;
        const double files = median(row.files);
        printf("Requests per click, %s: first click %.0f (%.0f lookups, %.0f getattrs; %.2f a listed file), "
               "again %.0f (%.0f lookups, %.0f getattrs; %.2f a listed file); ls -U1 %.0f; medians of %zu.\n",
            row.defaultPermissions ? "with default_permissions" : "without default_permissions",
            median(row.firstRequests), median(row.firstLookups), median(row.firstGetattrs),
            median(row.firstRequests) / files, median(row.againRequests), median(row.againLookups),
            median(row.againGetattrs), median(row.againRequests) / files, median(row.lsRequests),
            row.firstRequests.size());
    }
    if (!rows.empty() && !rows[0].items.values.empty())
        printf("Files listed by the click: %.0f. Whole run: %.0f s.\n", median(rows[0].items.values),
            (nowMs() - began) / 1000);
    if (ownRuntime)
        QDir(QString::fromLocal8Bit(runtime)).removeRecursively();
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc >= 4 && !strcmp(argv[1], "click"))
        return clickMain(argc, argv);
    if (argc >= 3 && !strcmp(argv[1], "run"))
        return runMain(argc, argv);
    fprintf(stderr,
        "usage: bench_sidebyside run BASE [--rounds N] [--slow DRIVE | --slow-skipped REASON] [--valgrind "
        "PATH] [--only local|far|startup]\n"
        "       bench_sidebyside click DRIVE DIR [--callgrind] [--counts FILE]\n");
    return 2;
}
