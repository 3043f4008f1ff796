// SPDX-License-Identifier: MIT
// Makes the benchmark's directories under one base, each once: a directory whose marker is missing
// or names another layout is removed and made again, so a broken run never leaves a half tree in use.
//
//   bench_fixtures BASE
//
// BASE/tree/w      a small directory the window is clicked on first, to warm up
// BASE/tree/e4     10 000 entries, one in ten a directory, a few hidden, a few symbolic links
// BASE/tree/e5     100 000 entries, the same mix
// BASE/tree/e6     1 000 000 entries, the same mix
// BASE/tree/f6     1 000 000 files and no subdirectory (a few hidden, a few links to files)
// BASE/tree/f7     10 000 000 files, the same mix
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Raised whenever the layout below changes, so older trees are made again.
constexpr const char *Layout = "layout 1\n";

struct Fixture {
    const char *name;
    long entries;
    bool subdirectories;
};

bool removeTree(int parentFd, const char *name)
{
    const int fd = openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || unlinkat(parentFd, name, 0) == 0;
    DIR *dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return false;
    }
    bool ok = true;
    while (dirent *entry = readdir(dir)) {
        if (!strcmp(entry->d_name, ".") || !strcmp(entry->d_name, ".."))
            continue;
        if (entry->d_type == DT_DIR)
            ok = removeTree(dirfd(dir), entry->d_name) && ok;
        else if (unlinkat(dirfd(dir), entry->d_name, 0) != 0 && errno == EISDIR)
            ok = removeTree(dirfd(dir), entry->d_name) && ok;
    }
    closedir(dir);
    return unlinkat(parentFd, name, AT_REMOVEDIR) == 0 && ok;
}

bool hasMarker(int baseFd, const std::string &marker)
{
    const int fd = openat(baseFd, marker.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[64] = {};
    const ssize_t n = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    return n > 0 && std::string(buffer, size_t(n)) == Layout;
}

bool writeMarker(int baseFd, const std::string &marker)
{
    const int fd = openat(baseFd, marker.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = write(fd, Layout, strlen(Layout)) == ssize_t(strlen(Layout));
    return close(fd) == 0 && ok;
}

// One entry in ten is a directory; one in 2500 hidden; one in 5000 a symbolic link (to a file, to a
// directory, or dangling). Files get sizes of their own without data blocks.
bool fill(int dirFd, long entries, bool subdirectories)
{
    char name[64];
    for (long i = 0; i < entries; ++i) {
        const bool hidden = i % 2500 == 7;
        const char *dot = hidden ? "." : "";
        if (i % 5000 == 3) {
            const long kind = (i / 5000) % 3;
            char target[64];
            if (kind == 1 && subdirectories)
                snprintf(target, sizeof target, "Ordner%07ld", i - 3);
            else if (kind == 2)
                snprintf(target, sizeof target, "fehlt%07ld", i);
            else
                snprintf(target, sizeof target, "Datei%07ld.txt", i + 1);
            snprintf(name, sizeof name, "%sVerweis%07ld", dot, i);
            if (symlinkat(target, dirFd, name) != 0)
                return false;
        } else if (subdirectories && i % 10 == 0) {
            snprintf(name, sizeof name, "%sOrdner%07ld", dot, i);
            if (mkdirat(dirFd, name, 0755) != 0)
                return false;
        } else {
            snprintf(name, sizeof name, "%sDatei%07ld.txt", dot, i);
            const int fd = openat(dirFd, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0)
                return false;
            const bool sized = ftruncate(fd, (i * 37) % 70000) == 0;
            if (close(fd) != 0 || !sized)
                return false;
        }
    }
    return true;
}

// Makes parent/name with its entries unless the marker says it is there and complete.
bool make(int baseFd, const std::string &parent, const Fixture &fixture)
{
    const std::string path = parent + "/" + fixture.name;
    const std::string marker = parent + "." + fixture.name + ".complete";
    if (hasMarker(baseFd, marker))
        return true;
    unlinkat(baseFd, marker.c_str(), 0);
    if (!removeTree(baseFd, path.c_str()) || mkdirat(baseFd, path.c_str(), 0755) != 0) {
        fprintf(stderr, "bench_fixtures: cannot make %s: %s\n", path.c_str(), strerror(errno));
        return false;
    }
    const int dirFd = openat(baseFd, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool ok = dirFd >= 0 && fill(dirFd, fixture.entries, fixture.subdirectories);
    if (dirFd >= 0)
        close(dirFd);
    if (!ok || !writeMarker(baseFd, marker)) {
        fprintf(stderr, "bench_fixtures: cannot fill %s: %s\n", path.c_str(), strerror(errno));
        return false;
    }
    fprintf(stderr, "bench_fixtures: made %s (%ld entries)\n", path.c_str(), fixture.entries);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        fprintf(stderr, "usage: bench_fixtures BASE\n");
        return 2;
    }
    mkdir(argv[1], 0755);
    const int baseFd = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (baseFd < 0) {
        fprintf(stderr, "bench_fixtures: cannot open %s: %s\n", argv[1], strerror(errno));
        return 1;
    }
    mkdirat(baseFd, "tree", 0755);

    struct Job {
        const char *parent;
        Fixture fixture;
    };
    const Job jobs[] = { { "tree", { "w", 23, true } }, { "tree", { "e4", 10000, true } },
        { "tree", { "e5", 100000, true } }, { "tree", { "e6", 1000000, true } },
        { "tree", { "f6", 1000000, false } }, { "tree", { "f7", 10000000, false } } };
    // each directory has a lock of its own: the big ones are made side by side
    std::vector<std::thread> threads;
    std::vector<char> results(std::size(jobs), 0);
    for (size_t j = 0; j < std::size(jobs); ++j)
        threads.emplace_back([&, j] { results[j] = make(baseFd, jobs[j].parent, jobs[j].fixture); });
    for (std::thread &thread : threads)
        thread.join();
    close(baseFd);
    for (const char ok : results)
        if (!ok)
            return 1;
    return 0;
}
