// SPDX-License-Identifier: MIT
// A volume for the desktop tests: its root holds a directory "Warten" and a file "liesmich.txt".
// Reading "Warten" either never comes back (--never; the call stays in the kernel until this program
// ends) or comes back slowly (--slow MS: each request of the listing after MS milliseconds, its 3000
// files some sixteen requests, 11 s). The first request for "Warten" is announced on standard output
// ("held"), so that a test knows the program is inside the read.
//
//   desktop_stallfs MOUNTPOINT (--never | --slow MS)     (in the foreground)
#define FUSE_USE_VERSION 31

#include <fuse.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int slowFiles = 14000;
bool g_never = false;
long g_delayMs = 700;
std::atomic<bool> g_announced { false };

void announce()
{
    if (!g_announced.exchange(true)) {
        std::printf("held\n");
        std::fflush(stdout);
    }
}

void sleepMs(long ms)
{
    timespec wait { ms / 1000, (ms % 1000) * 1000000 };
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) { }
}

bool isSlowFile(const char *path)
{
    return std::strncmp(path, "/Warten/f", 9) == 0 && std::atoi(path + 9) < slowFiles;
}

int getAttr(const char *path, struct stat *st, fuse_file_info *)
{
    std::memset(st, 0, sizeof(*st));
    st->st_uid = getuid();
    st->st_gid = getgid();
    st->st_mtime = st->st_atime = st->st_ctime = 1700000000;
    if (!std::strcmp(path, "/") || !std::strcmp(path, "/Warten")) {
        st->st_mode = S_IFDIR | 0755;
        st->st_nlink = 2;
        return 0;
    }
    if (!std::strcmp(path, "/liesmich.txt") || isSlowFile(path)) {
        st->st_mode = S_IFREG | 0644;
        st->st_nlink = 1;
        st->st_size = 7;
        return 0;
    }
    return -ENOENT;
}

int readDir(
    const char *path, void *buffer, fuse_fill_dir_t fill, off_t offset, fuse_file_info *, fuse_readdir_flags)
{
    struct stat st { };
    if (!std::strcmp(path, "/")) {
        st.st_mode = S_IFDIR;
        fill(buffer, ".", &st, 0, fuse_fill_dir_flags(0));
        fill(buffer, "..", &st, 0, fuse_fill_dir_flags(0));
        fill(buffer, "Warten", &st, 0, fuse_fill_dir_flags(0));
        st.st_mode = S_IFREG;
        fill(buffer, "liesmich.txt", &st, 0, fuse_fill_dir_flags(0));
        return 0;
    }
    if (std::strcmp(path, "/Warten"))
        return -ENOENT;
    announce();
    if (g_never) {
        for (;;)
            pause();
    }
    sleepMs(g_delayMs);
    // offsets: 1 and 2 for "." and "..", then 3 on for the files
    for (off_t next = offset + 1; next <= slowFiles + 2; ++next) {
        // appended, not joined with +, which gcc 12 at -O3 takes for an overlapping copy (-Wrestrict)
        std::string name = next == 1 ? "." : next == 2 ? ".." : "f";
        if (next > 2)
            name.append(std::to_string(next - 3));
        st.st_mode = next <= 2 ? S_IFDIR : S_IFREG;
        if (fill(buffer, name.c_str(), &st, next, fuse_fill_dir_flags(0)))
            break;
    }
    return 0;
}

int openFile(const char *path, fuse_file_info *)
{
    struct stat st;
    return getAttr(path, &st, nullptr);
}

int readFile(const char *, char *buffer, size_t size, off_t offset, fuse_file_info *)
{
    static const char text[] = "Hallo.\n";
    if (offset >= off_t(sizeof(text) - 1))
        return 0;
    const size_t n = std::min(size, sizeof(text) - 1 - size_t(offset));
    std::memcpy(buffer, text + offset, n);
    return int(n);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3 || (std::strcmp(argv[2], "--never") && (std::strcmp(argv[2], "--slow") || argc < 4))) {
        std::fprintf(stderr, "usage: desktop_stallfs MOUNTPOINT (--never | --slow MS)\n");
        return 2;
    }
    g_never = !std::strcmp(argv[2], "--never");
    if (!g_never)
        g_delayMs = std::atol(argv[3]);

    fuse_operations ops {};
    ops.getattr = getAttr;
    ops.readdir = readDir;
    ops.open = openFile;
    ops.read = readFile;
    char *options[] = { argv[0], argv[1], const_cast<char *>("-f"), const_cast<char *>("-o"),
        const_cast<char *>("ro,fsname=stallfs,entry_timeout=0,attr_timeout=0"), nullptr };
    return fuse_main(5, options, &ops, nullptr);
}
