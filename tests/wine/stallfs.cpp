// SPDX-License-Identifier: MIT
// A small file system with a folder that stops answering, as a folder on a file server that went
// away: "stall" holds the requests named with --hold (by default the volume's statistics, statfs)
// unanswered until the program ends, while the root, "live" with its one file, and every other request
// answer at once. Nothing waits in a thread of this program: a held request is simply never answered,
// so any number of callers can hang there.
//
// Under Wine the drive letters are opened and asked on a program's behalf by Wine's own server too;
// a volume that held the server would stop every program of the prefix, which no program can help.
// So the server's requests are always answered, and with STALLFS_LATER set the folder answers
// everything until the program gets SIGUSR1 (once the prefix's own services have looked at it).
//
//   stallfs MOUNTPOINT [--hold statfs,lookup,children,opendir,readdir,xattr,access]
//       (in the foreground; mounted as root, without fusermount)
#define FUSE_USE_VERSION 312

#include <fuse_lowlevel.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

enum Inode : fuse_ino_t { Root = FUSE_ROOT_ID, Stall, Live, File };

const char content[] = "hallo\n";
std::mutex heldMutex;
std::vector<fuse_req_t> held; // the lookups of "stall", never answered

bool attributes(fuse_ino_t ino, struct stat *st)
{
    *st = {};
    st->st_ino = ino;
    st->st_uid = 0;
    st->st_gid = 0;
    st->st_mtime = 1700000000;
    switch (ino) {
    case Root:
    case Stall:
    case Live:
        st->st_mode = S_IFDIR | 0755;
        st->st_nlink = 2;
        return true;
    case File:
        st->st_mode = S_IFREG | 0644;
        st->st_nlink = 1;
        st->st_size = sizeof(content) - 1;
        return true;
    default:
        return false;
    }
}

std::string holding = "statfs";
std::atomic<bool> stalling { true };

void startStalling(int)
{
    stalling.store(true);
}

// Whether requests of this kind on "stall" go unanswered.
bool fromServer(fuse_req_t req);

bool holds(fuse_req_t req, const char *what)
{
    if (!stalling.load() || fromServer(req))
        return false;
    // appended, not joined with +, which gcc 12 at -O3 takes for an overlapping copy (-Wrestrict)
    std::string list(1, ',');
    list.append(holding).push_back(',');
    std::string item(1, ',');
    item.append(what).push_back(',');
    return list.find(item) != std::string::npos;
}

// Whether the request comes from Wine's server, which is answered always.
bool fromServer(fuse_req_t req)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/%d/exe", int(fuse_req_ctx(req)->pid));
    char exe[4096];
    const ssize_t n = readlink(link, exe, sizeof exe - 1);
    if (n <= 0)
        return false;
    exe[n] = '\0';
    return std::strstr(exe, "wineserver") != nullptr;
}

void hold(fuse_req_t req)
{
    const std::lock_guard lock(heldMutex);
    held.push_back(req);
}

void lookup(fuse_req_t req, fuse_ino_t parent, const char *name)
{
    fuse_ino_t ino = 0;
    if ((parent == Root && std::strcmp(name, "stall") == 0 && holds(req, "lookup"))
        || (parent == Stall
            && (holds(req, "children") || holds(req, (std::string("child:") + name).c_str())))) {
        hold(req);
        return;
    }
    if (parent == Root && std::strcmp(name, "stall") == 0)
        ino = Stall;
    else if (parent == Stall) {
        fuse_reply_err(req, ENOENT);
        return;
    }
    if (parent == Root && std::strcmp(name, "live") == 0)
        ino = Live;
    else if (parent == Live && std::strcmp(name, "datei.txt") == 0)
        ino = File;
    if (!ino) {
        fuse_reply_err(req, ENOENT);
        return;
    }
    fuse_entry_param entry {};
    entry.ino = ino;
    attributes(ino, &entry.attr);
    entry.attr_timeout = 1;
    entry.entry_timeout = 1;
    fuse_reply_entry(req, &entry);
}

void getattr(fuse_req_t req, fuse_ino_t ino, fuse_file_info *)
{
    struct stat st;
    if (!attributes(ino, &st)) {
        fuse_reply_err(req, ENOENT);
        return;
    }
    fuse_reply_attr(req, &st, 1);
}

void opendir(fuse_req_t req, fuse_ino_t ino, fuse_file_info *fi)
{
    if (ino == Stall && holds(req, "opendir")) {
        hold(req);
        return;
    }
    fuse_reply_open(req, fi);
}

void getxattr(fuse_req_t req, fuse_ino_t ino, const char *, size_t)
{
    if (ino == Stall && holds(req, "xattr")) {
        hold(req);
        return;
    }
    fuse_reply_err(req, ENODATA);
}

void access(fuse_req_t req, fuse_ino_t ino, int)
{
    if (ino == Stall && holds(req, "access")) {
        hold(req);
        return;
    }
    fuse_reply_err(req, 0);
}

struct Entry {
    const char *name;
    fuse_ino_t ino;
};

void readdirOf(fuse_req_t req, const std::vector<Entry> &entries, size_t size, off_t offset)
{
    std::string buffer(size, '\0');
    size_t used = 0;
    for (size_t i = size_t(offset); i < entries.size(); ++i) {
        struct stat st;
        attributes(entries[i].ino, &st);
        const size_t need
            = fuse_add_direntry(req, buffer.data() + used, size - used, entries[i].name, &st, off_t(i + 1));
        if (need > size - used)
            break;
        used += need;
    }
    fuse_reply_buf(req, buffer.data(), used);
}

void readdir(fuse_req_t req, fuse_ino_t ino, size_t size, off_t offset, fuse_file_info *)
{
    if (ino == Stall && holds(req, "readdir")) {
        hold(req);
        return;
    }
    if (ino == Root)
        readdirOf(req, { { ".", Root }, { "..", Root }, { "live", Live }, { "stall", Stall } }, size, offset);
    else if (ino == Live)
        readdirOf(req, { { ".", Live }, { "..", Root }, { "datei.txt", File } }, size, offset);
    else if (ino == Stall)
        readdirOf(req, { { ".", Stall }, { "..", Root } }, size, offset);
    else
        fuse_reply_err(req, ENOTDIR);
}

void open(fuse_req_t req, fuse_ino_t ino, fuse_file_info *fi)
{
    if (ino != File) {
        fuse_reply_err(req, EISDIR);
        return;
    }
    fuse_reply_open(req, fi);
}

void read(fuse_req_t req, fuse_ino_t, size_t size, off_t offset, fuse_file_info *)
{
    const size_t length = sizeof(content) - 1;
    if (size_t(offset) >= length) {
        fuse_reply_buf(req, nullptr, 0);
        return;
    }
    fuse_reply_buf(req, content + offset, std::min(size, length - size_t(offset)));
}

void statfs(fuse_req_t req, fuse_ino_t ino)
{
    if (ino == Stall && holds(req, "statfs")) {
        hold(req);
        return;
    }
    struct statvfs st { };
    st.f_bsize = 4096;
    st.f_frsize = 4096;
    st.f_blocks = 1024;
    st.f_bfree = 512;
    st.f_bavail = 512;
    st.f_files = 16;
    st.f_ffree = 8;
    st.f_namemax = 255;
    fuse_reply_statfs(req, &st);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--hold") == 0)) {
        std::fprintf(stderr, "usage: stallfs MOUNTPOINT [--hold lookup,opendir,statfs,...]\n");
        return 2;
    }
    if (argc == 4)
        holding = argv[3];
    if (getenv("STALLFS_LATER")) {
        stalling.store(false);
        std::signal(SIGUSR1, startStalling);
    }
    fuse_lowlevel_ops ops {};
    ops.lookup = lookup;
    ops.getattr = getattr;
    ops.readdir = readdir;
    ops.open = open;
    ops.read = read;
    ops.statfs = statfs;
    ops.opendir = opendir;
    ops.getxattr = getxattr;
    ops.access = access;
    char name[] = "stallfs";
    char *args[] = { name };
    fuse_args fuseArgs = FUSE_ARGS_INIT(1, args);
    fuse_session *session = fuse_session_new(&fuseArgs, &ops, sizeof(ops), nullptr);
    if (!session)
        return 1;
    if (fuse_session_mount(session, argv[1]) != 0) {
        fuse_session_destroy(session);
        return 1;
    }
    fuse_set_signal_handlers(session);
    std::fprintf(stderr, "stallfs: mounted at %s\n", argv[1]);
    // one thread is enough: no request waits in it
    const int rc = fuse_session_loop(session);
    fuse_remove_signal_handlers(session);
    fuse_session_unmount(session);
    fuse_session_destroy(session);
    return rc;
}
