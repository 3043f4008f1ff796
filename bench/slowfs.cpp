// SPDX-License-Identifier: MIT
// A read-only passthrough file system that answers every request after a delay, as a far file server
// does: the benchmark mounts it over a big directory to see how the browser fares on a network mount.
//
//   bench_slowfs SOURCE MOUNTPOINT [--delay-us N] [--cache-s S] [--threads N] [--serial]
//           [--entry-timeout S] [--attr-timeout S] [--negative-timeout S] [--no-parallel-dirops]
//           [--no-default-permissions] [--default-loop] [--delay-in OP,OP,...] [--counts FILE]
//       (in the foreground; SIGTERM or SIGINT unmounts)
//
// Requests are served by several threads at once (libfuse's multithreaded loop), so calls sent out
// together come back together. With --serial the file system does not ask for parallel lookups, as a
// FUSE file system that leaves the flag alone does (libfuse leaves it out then), and the kernel keeps
// no entry or attribute: the lookups of one directory come one at a time, every one of them delayed.
// The delay is a sleep, so waiting threads cost no processor time.
// Directory entries carry their type (d_type). The kernel keeps entries and attributes for 1 s (a
// network mount keeps them 3 s and more), caches no listing and no failed lookup: every listing and
// every first look at a file in a benchmark round reaches this program.
//
// The options after --serial pick a file system piece by piece, by libfuse's own names: the kernel's
// three timeouts (--cache-s sets the first two), no FUSE_PARALLEL_DIROPS (neither asked nor set in the
// answer to INIT), a mount without "default_permissions" (the kernel then checks no permission
// itself), libfuse's default loop (fuse_loop_mt with its own limit of threads, as fuse_main runs it)
// and which operations wait (--delay-in getattr,readlink,opendir,readdir; every one by default).
// A far file server that answers one lookup at a time, the way a plain libfuse file system does:
//
//   bench_slowfs SOURCE MNT --entry-timeout 0 --attr-timeout 0 --negative-timeout 0
//       --no-parallel-dirops --default-loop --delay-in getattr,readlink,opendir,readdir
//
// --counts FILE counts the requests the kernel sends, by opcode, into FILE (256 native 64-bit
// counters, shared: another process reads them while the file system runs; slot 0 holds the
// opcodes past 254).
#define FUSE_USE_VERSION 312

#include <fuse.h>
#include <fuse_lowlevel.h>
#include <linux/fuse.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

int g_source = -1;
long g_delayNs = 200 * 1000;
double g_entryTimeout = 1.0;
double g_attrTimeout = 1.0;
double g_negativeTimeout = 0.0;
bool g_parallelDirops = true;

// the operations that wait; every one unless --delay-in names some
enum Op : unsigned {
    OpGetattr = 1 << 0,
    OpAccess = 1 << 1,
    OpReadlink = 1 << 2,
    OpOpendir = 1 << 3,
    OpReaddir = 1 << 4,
    OpReleasedir = 1 << 5,
    OpOpen = 1 << 6,
    OpRead = 1 << 7,
    OpRelease = 1 << 8,
    OpStatfs = 1 << 9,
};
unsigned g_delayed = ~0u;

constexpr struct {
    const char *name;
    Op op;
} opNames[] = { { "getattr", OpGetattr }, { "access", OpAccess }, { "readlink", OpReadlink },
    { "opendir", OpOpendir }, { "readdir", OpReaddir }, { "releasedir", OpReleasedir }, { "open", OpOpen },
    { "read", OpRead }, { "release", OpRelease }, { "statfs", OpStatfs } };

// "getattr,readdir" as a set of operations; false for a name that is none
bool parseOps(const char *list, unsigned &ops)
{
    ops = 0;
    std::string rest(list);
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        const std::string name = rest.substr(0, comma);
        rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
        if (name.empty())
            continue;
        const auto *found = std::find_if(
            std::begin(opNames), std::end(opNames), [&](const auto &o) { return name == o.name; });
        if (found == std::end(opNames))
            return false;
        ops |= found->op;
    }
    return true;
}

void delay(Op op)
{
    if (!(g_delayed & op))
        return;
    timespec wait { 0, g_delayNs };
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) { }
}

// the kernel's requests by opcode, in a file another process may read while they are counted
constexpr size_t countSlots = 256;
std::atomic<uint64_t> *g_counts = nullptr;

bool mapCounts(const char *path)
{
    const int fd = open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const size_t size = countSlots * sizeof(uint64_t);
    void *map = ftruncate(fd, off_t(size)) == 0
        ? mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
        : MAP_FAILED;
    close(fd);
    if (map == MAP_FAILED)
        return false;
    static_assert(
        sizeof(std::atomic<uint64_t>) == sizeof(uint64_t) && std::atomic<uint64_t>::is_always_lock_free);
    g_counts = static_cast<std::atomic<uint64_t> *>(map);
    return true;
}

// FUSE paths start with "/"; the source is reached relative to its descriptor.
const char *relative(const char *path)
{
    return path[1] ? path + 1 : ".";
}

struct OpenDir {
    DIR *dir;
    off_t offset;
};

// libfuse 3.14 leaves FUSE_PARALLEL_DIROPS out of its answer to the kernel's INIT although it was
// asked for, and the kernel then sends the lookups of one directory one at a time. The session's
// reads and writes go through these two, which set the flag in that one answer.
std::atomic<uint64_t> g_initUnique { ~uint64_t(0) };

ssize_t readRequest(int fd, void *buffer, size_t size, void *)
{
    const ssize_t n = read(fd, buffer, size);
    if (n >= ssize_t(sizeof(fuse_in_header))) {
        const auto *in = static_cast<const fuse_in_header *>(buffer);
        if (in->opcode == FUSE_INIT)
            g_initUnique = in->unique;
        if (g_counts)
            g_counts[in->opcode < countSlots - 1 ? in->opcode : 0].fetch_add(1, std::memory_order_relaxed);
    }
    return n;
}

ssize_t writeAnswer(int fd, iovec *iov, int count, void *)
{
    if (g_parallelDirops && count >= 2 && iov[0].iov_len >= sizeof(fuse_out_header) && iov[1].iov_len >= 8) {
        const auto *out = static_cast<const fuse_out_header *>(iov[0].iov_base);
        if (out->error == 0 && out->unique == g_initUnique.load()) {
            auto *init = static_cast<fuse_init_out *>(iov[1].iov_base);
            init->flags |= FUSE_PARALLEL_DIROPS;
        }
    }
    return writev(fd, iov, count);
}

void *slowInit(fuse_conn_info *conn, fuse_config *cfg)
{
    // plain READDIR: names and types only, the attributes are asked one by one as on most servers
    conn->want &= ~FUSE_CAP_READDIRPLUS;
    // lookups in one directory side by side, as a network file system answers them
    if (!g_parallelDirops)
        conn->want &= ~FUSE_CAP_PARALLEL_DIROPS;
    else if (conn->capable & FUSE_CAP_PARALLEL_DIROPS)
        conn->want |= FUSE_CAP_PARALLEL_DIROPS;
    cfg->use_ino = 1;
    cfg->entry_timeout = g_entryTimeout;
    cfg->attr_timeout = g_attrTimeout;
    cfg->negative_timeout = g_negativeTimeout;
    cfg->kernel_cache = 0;
    cfg->nullpath_ok = 1;
    return nullptr;
}

int slowGetattr(const char *path, struct stat *st, fuse_file_info *fi)
{
    delay(OpGetattr);
    // only an open regular file comes without its path; its descriptor is the file's own
    const int r = path ? fstatat(g_source, relative(path), st, AT_SYMLINK_NOFOLLOW) : fstat(int(fi->fh), st);
    return r == 0 ? 0 : -errno;
}

int slowAccess(const char *path, int mask)
{
    delay(OpAccess);
    return faccessat(g_source, relative(path), mask, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : -errno;
}

int slowReadlink(const char *path, char *buffer, size_t size)
{
    delay(OpReadlink);
    const ssize_t n = readlinkat(g_source, relative(path), buffer, size - 1);
    if (n < 0)
        return -errno;
    buffer[n] = '\0';
    return 0;
}

int slowOpendir(const char *path, fuse_file_info *fi)
{
    delay(OpOpendir);
    const int fd = openat(g_source, relative(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    DIR *dir = fdopendir(fd);
    if (!dir) {
        const int error = errno;
        close(fd);
        return -error;
    }
    fi->fh = reinterpret_cast<uint64_t>(new OpenDir { dir, 0 });
    return 0;
}

// Each request fills one buffer from where the last one stopped, so every chunk of a big listing is
// one delayed request, as with a server that sends a directory in pieces.
int slowReaddir(
    const char *, void *buffer, fuse_fill_dir_t filler, off_t offset, fuse_file_info *fi, fuse_readdir_flags)
{
    delay(OpReaddir);
    OpenDir *open = reinterpret_cast<OpenDir *>(fi->fh);
    if (offset != open->offset) {
        seekdir(open->dir, offset);
        open->offset = offset;
    }
    for (;;) {
        errno = 0;
        dirent *entry = readdir(open->dir);
        if (!entry) {
            if (errno != 0)
                return -errno;
            break;
        }
        struct stat st { };
        st.st_ino = entry->d_ino;
        st.st_mode = DTTOIF(entry->d_type);
        const off_t next = telldir(open->dir);
        if (filler(buffer, entry->d_name, &st, next, fuse_fill_dir_flags(0))) {
            // did not fit: the next request starts with this entry
            seekdir(open->dir, open->offset);
            break;
        }
        open->offset = next;
    }
    return 0;
}

int slowReleasedir(const char *, fuse_file_info *fi)
{
    delay(OpReleasedir);
    OpenDir *open = reinterpret_cast<OpenDir *>(fi->fh);
    closedir(open->dir);
    delete open;
    return 0;
}

int slowOpen(const char *path, fuse_file_info *fi)
{
    delay(OpOpen);
    if ((fi->flags & O_ACCMODE) != O_RDONLY)
        return -EROFS;
    const int fd = openat(g_source, relative(path), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    fi->fh = uint64_t(fd);
    return 0;
}

int slowRead(const char *, char *buffer, size_t size, off_t offset, fuse_file_info *fi)
{
    delay(OpRead);
    const ssize_t n = pread(int(fi->fh), buffer, size, offset);
    return n < 0 ? -errno : int(n);
}

int slowRelease(const char *, fuse_file_info *fi)
{
    delay(OpRelease);
    close(int(fi->fh));
    return 0;
}

int slowStatfs(const char *, struct statvfs *st)
{
    delay(OpStatfs);
    return fstatvfs(g_source, st) == 0 ? 0 : -errno;
}

} // namespace

int main(int argc, char *argv[])
{
    const char *usage = "usage: bench_slowfs SOURCE MOUNTPOINT [--delay-us N] [--cache-s S] [--threads N] "
                        "[--serial]\n"
                        "           [--entry-timeout S] [--attr-timeout S] [--negative-timeout S] "
                        "[--no-parallel-dirops]\n"
                        "           [--no-default-permissions] [--default-loop] [--delay-in OP,...] "
                        "[--counts FILE]\n";
    if (argc < 3) {
        fputs(usage, stderr);
        return 2;
    }
    g_source = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (g_source < 0) {
        fprintf(stderr, "bench_slowfs: cannot open %s: %s\n", argv[1], strerror(errno));
        return 1;
    }
    const char *mountPoint = argv[2];
    unsigned threads = 64;
    bool defaultLoop = false;
    bool defaultPermissions = true;
    const char *countsFile = nullptr;
    for (int i = 3; i < argc; ++i) {
        const char *option = argv[i];
        if (!strcmp(option, "--serial")) {
            g_parallelDirops = false;
            g_entryTimeout = g_attrTimeout = 0;
        } else if (!strcmp(option, "--no-parallel-dirops")) {
            g_parallelDirops = false;
        } else if (!strcmp(option, "--no-default-permissions")) {
            defaultPermissions = false;
        } else if (!strcmp(option, "--default-loop")) {
            defaultLoop = true;
        } else if (i + 1 < argc) {
            const char *value = argv[++i];
            if (!strcmp(option, "--delay-us")) {
                g_delayNs = atol(value) * 1000;
            } else if (!strcmp(option, "--cache-s")) {
                g_entryTimeout = g_attrTimeout = atof(value);
            } else if (!strcmp(option, "--entry-timeout")) {
                g_entryTimeout = atof(value);
            } else if (!strcmp(option, "--attr-timeout")) {
                g_attrTimeout = atof(value);
            } else if (!strcmp(option, "--negative-timeout")) {
                g_negativeTimeout = atof(value);
            } else if (!strcmp(option, "--threads")) {
                threads = unsigned(std::max(1, atoi(value)));
            } else if (!strcmp(option, "--counts")) {
                countsFile = value;
            } else if (!strcmp(option, "--delay-in")) {
                if (!parseOps(value, g_delayed)) {
                    fprintf(stderr, "bench_slowfs: --delay-in %s: an operation it does not know\n", value);
                    return 2;
                }
            } else {
                fputs(usage, stderr);
                return 2;
            }
        } else {
            fputs(usage, stderr);
            return 2;
        }
    }
    if (countsFile && !mapCounts(countsFile)) {
        fprintf(stderr, "bench_slowfs: cannot count into %s: %s\n", countsFile, strerror(errno));
        return 1;
    }

    fuse_operations ops {};
    ops.init = slowInit;
    ops.getattr = slowGetattr;
    ops.access = slowAccess;
    ops.readlink = slowReadlink;
    ops.opendir = slowOpendir;
    ops.readdir = slowReaddir;
    ops.releasedir = slowReleasedir;
    ops.open = slowOpen;
    ops.read = slowRead;
    ops.release = slowRelease;
    ops.statfs = slowStatfs;

    std::string mountOptions = defaultPermissions ? "ro,default_permissions" : "ro";
    mountOptions += ",fsname=bench_slowfs,subtype=slow";
    char *options[] = { argv[0], const_cast<char *>("-o"), mountOptions.data() };
    fuse_args args = FUSE_ARGS_INIT(3, options);
    fuse *fs = fuse_new(&args, &ops, sizeof ops, nullptr);
    if (!fs)
        return 1;
    if (fuse_mount(fs, mountPoint) != 0) {
        fuse_destroy(fs);
        return 1;
    }
    fuse_session *session = fuse_get_session(fs);
    // the session's reads and writes go through the hooks that count the requests and set the flag
    if (g_parallelDirops || g_counts) {
        fuse_custom_io io {};
        io.read = readRequest;
        io.writev = writeAnswer;
        if (fuse_session_custom_io(session, &io, fuse_session_fd(session)) != 0)
            fprintf(stderr, "bench_slowfs: lookups of one directory will come one at a time, uncounted\n");
    }
    fuse_set_signal_handlers(session);
    // a sleep of 200 µs, not 250: the loop's threads inherit this thread's timer slack
    prctl(PR_SET_TIMERSLACK, 1UL);
    fuse_loop_config *loop = fuse_loop_cfg_create();
    if (!defaultLoop) {
        // many requests in flight at once, each on a thread of its own, as a server answers them
        fuse_loop_cfg_set_max_threads(loop, threads);
        fuse_loop_cfg_set_idle_threads(loop, threads);
    }
    const int result = fuse_loop_mt(fs, loop);
    fuse_loop_cfg_destroy(loop);
    fuse_remove_signal_handlers(fuse_get_session(fs));
    fuse_unmount(fs);
    fuse_destroy(fs);
    return result == 0 ? 0 : 1;
}
