// SPDX-License-Identifier: MIT
// A read-only passthrough file system that answers every request after a delay, as a far file server
// does: the benchmark mounts it over a big directory to see how the browser fares on a network mount.
//
//   bench_slowfs SOURCE MOUNTPOINT [--delay-us N] [--cache-s S] [--threads N] [--serial]
//       (in the foreground)
//
// Requests are served by several threads at once (libfuse's multithreaded loop), so calls sent out
// together come back together. With --serial the file system does not ask for parallel lookups, as a
// FUSE file system that leaves the flag alone does (libfuse leaves it out then), and the kernel keeps
// no entry or attribute: the lookups of one directory come one at a time, every one of them delayed. The delay is a sleep, so waiting threads cost no processor time.
// Directory entries carry their type (d_type). The kernel keeps entries and attributes for 1 s (a
// network mount keeps them 3 s and more), caches no listing and no failed lookup: every listing and
// every first look at a file in a benchmark round reaches this program.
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
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

int g_source = -1;
long g_delayNs = 200 * 1000;
double g_cacheSeconds = 1.0;
bool g_serial = false;

void delay()
{
    timespec wait { 0, g_delayNs };
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) { }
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
    }
    return n;
}

ssize_t writeAnswer(int fd, iovec *iov, int count, void *)
{
    if (!g_serial && count >= 2 && iov[0].iov_len >= sizeof(fuse_out_header) && iov[1].iov_len >= 8) {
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
    if (g_serial)
        conn->want &= ~FUSE_CAP_PARALLEL_DIROPS;
    else if (conn->capable & FUSE_CAP_PARALLEL_DIROPS)
        conn->want |= FUSE_CAP_PARALLEL_DIROPS;
    cfg->use_ino = 1;
    cfg->entry_timeout = g_cacheSeconds;
    cfg->attr_timeout = g_cacheSeconds;
    cfg->negative_timeout = 0.0;
    cfg->kernel_cache = 0;
    cfg->nullpath_ok = 1;
    return nullptr;
}

int slowGetattr(const char *path, struct stat *st, fuse_file_info *fi)
{
    delay();
    // only an open regular file comes without its path; its descriptor is the file's own
    const int r = path ? fstatat(g_source, relative(path), st, AT_SYMLINK_NOFOLLOW) : fstat(int(fi->fh), st);
    return r == 0 ? 0 : -errno;
}

int slowAccess(const char *path, int mask)
{
    delay();
    return faccessat(g_source, relative(path), mask, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : -errno;
}

int slowReadlink(const char *path, char *buffer, size_t size)
{
    delay();
    const ssize_t n = readlinkat(g_source, relative(path), buffer, size - 1);
    if (n < 0)
        return -errno;
    buffer[n] = '\0';
    return 0;
}

int slowOpendir(const char *path, fuse_file_info *fi)
{
    delay();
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
    delay();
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
    delay();
    OpenDir *open = reinterpret_cast<OpenDir *>(fi->fh);
    closedir(open->dir);
    delete open;
    return 0;
}

int slowOpen(const char *path, fuse_file_info *fi)
{
    delay();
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
    delay();
    const ssize_t n = pread(int(fi->fh), buffer, size, offset);
    return n < 0 ? -errno : int(n);
}

int slowRelease(const char *, fuse_file_info *fi)
{
    delay();
    close(int(fi->fh));
    return 0;
}

int slowStatfs(const char *, struct statvfs *st)
{
    delay();
    return fstatvfs(g_source, st) == 0 ? 0 : -errno;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) {
        fprintf(stderr,
            "usage: bench_slowfs SOURCE MOUNTPOINT [--delay-us N] [--cache-s S] [--threads N] [--serial]\n");
        return 2;
    }
    g_source = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (g_source < 0) {
        fprintf(stderr, "bench_slowfs: cannot open %s: %s\n", argv[1], strerror(errno));
        return 1;
    }
    const char *mountPoint = argv[2];
    unsigned threads = 64;
    for (int i = 3; i < argc; ++i) {
        if (!strcmp(argv[i], "--serial")) {
            g_serial = true;
            g_cacheSeconds = 0;
        } else if (i + 1 < argc) {
            if (!strcmp(argv[i], "--delay-us"))
                g_delayNs = atol(argv[i + 1]) * 1000;
            else if (!strcmp(argv[i], "--cache-s"))
                g_cacheSeconds = atof(argv[i + 1]);
            else if (!strcmp(argv[i], "--threads"))
                threads = unsigned(std::max(1, atoi(argv[i + 1])));
            ++i;
        }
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

    char *options[] = { argv[0], const_cast<char *>("-o"),
        const_cast<char *>("ro,default_permissions,fsname=bench_slowfs,subtype=slow") };
    fuse_args args = FUSE_ARGS_INIT(3, options);
    fuse *fs = fuse_new(&args, &ops, sizeof ops, nullptr);
    if (!fs)
        return 1;
    if (fuse_mount(fs, mountPoint) != 0) {
        fuse_destroy(fs);
        return 1;
    }
    fuse_session *session = fuse_get_session(fs);
    fuse_custom_io io {};
    io.read = readRequest;
    io.writev = writeAnswer;
    if (!g_serial && fuse_session_custom_io(session, &io, fuse_session_fd(session)) != 0)
        fprintf(stderr, "bench_slowfs: lookups of one directory will come one at a time\n");
    fuse_set_signal_handlers(session);
    // a sleep of 200 µs, not 250: the loop's threads inherit this thread's timer slack
    prctl(PR_SET_TIMERSLACK, 1UL);
    // many requests in flight at once, each on a thread of its own, as a server answers them
    fuse_loop_config *loop = fuse_loop_cfg_create();
    fuse_loop_cfg_set_max_threads(loop, threads);
    fuse_loop_cfg_set_idle_threads(loop, threads);
    const int result = fuse_loop_mt(fs, loop);
    fuse_loop_cfg_destroy(loop);
    fuse_remove_signal_handlers(fuse_get_session(fs));
    fuse_unmount(fs);
    fuse_destroy(fs);
    return result == 0 ? 0 : 1;
}
