// SPDX-License-Identifier: MIT
// GIO first: Qt's keyword macros would clash with its headers.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "shellopener.h"

#include "paths.h"

#include <unistd.h>

namespace {

// Runs in the started program's process between fork and exec, so only async-signal-safe calls.
// The directory was checked before the launch; if it vanished since, the program must not run
// somewhere else.
void enterDirectory(gpointer directory)
{
    // the exit status of a program that could not be started, as the shell gives it
    constexpr int notStarted = 127;
    if (chdir(static_cast<const char *>(directory)) != 0)
        _exit(notStarted);
}

int queryFailure(GFile *file, const GError *error)
{
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED))
        return ShellOpener::AccessDenied;
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_DIRECTORY))
        return ShellOpener::PathNotFound;
    g_autoptr(GFile) parent = g_file_get_parent(file);
    if (parent && g_file_query_file_type(parent, G_FILE_QUERY_INFO_NONE, nullptr) != G_FILE_TYPE_DIRECTORY)
        return ShellOpener::PathNotFound;
    return ShellOpener::FileNotFound;
}

int launchFailure(const GError *error)
{
    if (error && error->domain == G_SPAWN_ERROR) {
        switch (error->code) {
        case G_SPAWN_ERROR_FORK:
        case G_SPAWN_ERROR_NOMEM:
            return ShellOpener::OutOfMemory;
        case G_SPAWN_ERROR_ACCES:
        case G_SPAWN_ERROR_PERM:
            return ShellOpener::AccessDenied;
        case G_SPAWN_ERROR_NOENT:
            return ShellOpener::FileNotFound;
        case G_SPAWN_ERROR_CHDIR:
            return ShellOpener::PathNotFound;
        case G_SPAWN_ERROR_NOEXEC:
        case G_SPAWN_ERROR_ISDIR:
        case G_SPAWN_ERROR_LIBBAD:
            return ShellOpener::BadFormat;
        default:
            break;
        }
    }
    return ShellOpener::AssociationInvalid;
}

} // namespace

int ShellOpener::launchWithDefaultApplication(
    const QByteArray &path, const QByteArray &directory, const BoundedTaskState &task)
{
    if (path.isEmpty() || path.contains('\0'))
        return FileNotFound;
    if (directory.contains('\0'))
        return PathNotFound;
    if (!directory.isEmpty() && !g_file_test(directory.constData(), G_FILE_TEST_IS_DIR))
        return PathNotFound;

    QByteArray fullPath = path;
    if (!fullPath.startsWith('/') && !directory.isEmpty())
        fullPath = joinPath(directory, path);

    g_autoptr(GFile) file = g_file_new_for_path(fullPath.constData());
    g_autoptr(GError) error = nullptr;
    g_autoptr(GFileInfo) info
        = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_TYPE "," G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
            G_FILE_QUERY_INFO_NONE, nullptr, &error);
    if (!info)
        return queryFailure(file, error);
    // Following a link that leads nowhere leaves the link itself
    if (g_file_info_get_file_type(info) == G_FILE_TYPE_SYMBOLIC_LINK)
        return FileNotFound;

    g_autofree char *contentType = nullptr;
    if (const char *queried = g_file_info_get_content_type(info))
        contentType = g_strdup(queried);
    else
        contentType = g_content_type_guess(fullPath.constData(), nullptr, 0, nullptr);

    g_autoptr(GAppInfo) app = g_app_info_get_default_for_type(contentType, FALSE);
    if (!app)
        return NoAssociation;

    // the window gave up on this open: starting the program now would surprise the user
    if (task.isAbandoned())
        return ShellOpener::TimedOut;

    g_autoptr(GAppLaunchContext) context = g_app_launch_context_new();
    gboolean started = FALSE;
    if (G_IS_DESKTOP_APP_INFO(app)) {
        // One URI, built from the path's bytes. GIO turns it back into exactly this path for %f and,
        // since the URI escapes every "#", for %u as well; it quotes the path itself before it splits
        // the Exec line into arguments.
        g_autofree char *uri = g_file_get_uri(file);
        GList uris {};
        uris.data = uri;
        const bool changeDirectory = !directory.isEmpty();
        // Without G_SPAWN_DO_NOT_REAP_CHILD GLib forks through an intermediate child it reaps
        // itself, so no zombie stays behind and nothing waits for the program.
        started = g_desktop_app_info_launch_uris_as_manager(G_DESKTOP_APP_INFO(app), &uris, context,
            G_SPAWN_SEARCH_PATH, changeDirectory ? enterDirectory : nullptr,
            changeDirectory ? const_cast<char *>(directory.constData()) : nullptr, nullptr, nullptr, &error);
    } else {
        // Other launchers take no working directory.
        GList files {};
        files.data = file;
        started = g_app_info_launch(app, &files, context, &error);
    }
    return started ? ShellOpener::Started : launchFailure(error);
}
