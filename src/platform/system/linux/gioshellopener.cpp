// SPDX-License-Identifier: MIT
// GIO first: Qt's keyword macros would clash with its headers.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "shellopener.h"

#include "paths.h"

#include <optional>
#include <type_traits>

#include <dlfcn.h>
#include <unistd.h>

namespace {

// GIO is loaded at the first file opened, not with the program: only opening needs it, and GIO with
// the libraries it brings (GObject, GModule, libmount, libblkid, libselinux, libffi) costs every start
// a few hundred microseconds. Its functions are reached through this table; GLib's own come through
// GIO's handle as well.
struct Gio {
    decltype(&g_file_test) file_test;
    decltype(&g_error_matches) error_matches;
    decltype(&g_error_free) error_free;
    decltype(&g_free) free;
    decltype(&g_strdup) strdup;
    decltype(&g_spawn_error_quark) spawn_error_quark;
    decltype(&g_object_unref) object_unref;
    decltype(&g_type_check_instance_is_a) type_check_instance_is_a;
    decltype(&g_io_error_quark) io_error_quark;
    decltype(&g_file_new_for_path) file_new_for_path;
    decltype(&g_file_get_parent) file_get_parent;
    decltype(&g_file_get_uri) file_get_uri;
    decltype(&g_file_query_file_type) file_query_file_type;
    decltype(&g_file_query_info) file_query_info;
    decltype(&g_file_info_get_file_type) file_info_get_file_type;
    decltype(&g_file_info_get_content_type) file_info_get_content_type;
    decltype(&g_content_type_guess) content_type_guess;
    decltype(&g_app_info_get_default_for_type) app_info_get_default_for_type;
    decltype(&g_app_info_launch) app_info_launch;
    decltype(&g_app_launch_context_new) app_launch_context_new;
    decltype(&g_desktop_app_info_get_type) desktop_app_info_get_type;
    decltype(&g_desktop_app_info_launch_uris_as_manager) desktop_app_info_launch_uris_as_manager;

    // nullptr when GIO or one of its functions cannot be found
    static const Gio *get()
    {
        static const std::optional<Gio> loaded = load();
        return loaded ? &*loaded : nullptr;
    }

private:
    static std::optional<Gio> load()
    {
        // never closed: GIO keeps threads and types of its own once used
        void *handle = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return std::nullopt;
        Gio gio {};
        bool complete = true;
        const auto resolve = [&](auto &function, const char *name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
            complete = complete && function;
        };
        resolve(gio.file_test, "g_file_test");
        resolve(gio.error_matches, "g_error_matches");
        resolve(gio.error_free, "g_error_free");
        resolve(gio.free, "g_free");
        resolve(gio.strdup, "g_strdup");
        resolve(gio.spawn_error_quark, "g_spawn_error_quark");
        resolve(gio.object_unref, "g_object_unref");
        resolve(gio.type_check_instance_is_a, "g_type_check_instance_is_a");
        resolve(gio.io_error_quark, "g_io_error_quark");
        resolve(gio.file_new_for_path, "g_file_new_for_path");
        resolve(gio.file_get_parent, "g_file_get_parent");
        resolve(gio.file_get_uri, "g_file_get_uri");
        resolve(gio.file_query_file_type, "g_file_query_file_type");
        resolve(gio.file_query_info, "g_file_query_info");
        resolve(gio.file_info_get_file_type, "g_file_info_get_file_type");
        resolve(gio.file_info_get_content_type, "g_file_info_get_content_type");
        resolve(gio.content_type_guess, "g_content_type_guess");
        resolve(gio.app_info_get_default_for_type, "g_app_info_get_default_for_type");
        resolve(gio.app_info_launch, "g_app_info_launch");
        resolve(gio.app_launch_context_new, "g_app_launch_context_new");
        resolve(gio.desktop_app_info_get_type, "g_desktop_app_info_get_type");
        resolve(gio.desktop_app_info_launch_uris_as_manager, "g_desktop_app_info_launch_uris_as_manager");
        if (!complete)
            return std::nullopt;
        return gio;
    }
};

// Owns a GObject, a GError or a GLib string, released through the loaded GIO.
template <typename T> class Owned {
public:
    Owned(const Gio &gio, T *value = nullptr)
        : m_gio(gio)
        , m_value(value)
    {
    }
    ~Owned() { reset(); }
    Owned(const Owned &) = delete;
    Owned &operator=(const Owned &) = delete;

    T *get() const { return m_value; }
    T **out() { return &m_value; } // for a function that fills it in
    void reset(T *value = nullptr)
    {
        if (m_value) {
            if constexpr (std::is_same_v<T, GError>)
                m_gio.error_free(m_value);
            else if constexpr (std::is_same_v<T, char>)
                m_gio.free(m_value);
            else
                m_gio.object_unref(m_value);
        }
        m_value = value;
    }
    explicit operator bool() const { return m_value; }

private:
    const Gio &m_gio;
    T *m_value;
};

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

int queryFailure(const Gio &gio, GFile *file, const GError *error)
{
    if (gio.error_matches(error, gio.io_error_quark(), G_IO_ERROR_PERMISSION_DENIED))
        return ShellOpener::AccessDenied;
    if (gio.error_matches(error, gio.io_error_quark(), G_IO_ERROR_NOT_DIRECTORY))
        return ShellOpener::PathNotFound;
    const Owned<GFile> parent(gio, gio.file_get_parent(file));
    if (parent
        && gio.file_query_file_type(parent.get(), G_FILE_QUERY_INFO_NONE, nullptr) != G_FILE_TYPE_DIRECTORY)
        return ShellOpener::PathNotFound;
    return ShellOpener::FileNotFound;
}

int launchFailure(const Gio &gio, const GError *error)
{
    if (error && error->domain == gio.spawn_error_quark()) {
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

quintptr ShellOpener::activeWindow()
{
    // GIO starts applications without an owner window
    return 0;
}

int ShellOpener::launchWithDefaultApplication(
    const QByteArray &path, const QByteArray &directory, BoundedWorker &worker, quintptr)
{
    if (path.isEmpty() || path.contains('\0'))
        return FileNotFound;
    if (directory.contains('\0'))
        return PathNotFound;
    const Gio *loaded = Gio::get();
    // without GIO no application can be asked for: the launcher fails as a whole
    if (!loaded)
        return AssociationInvalid;
    const Gio &gio = *loaded;
    if (!directory.isEmpty() && !gio.file_test(directory.constData(), G_FILE_TEST_IS_DIR))
        return PathNotFound;

    QByteArray fullPath = path;
    if (!fullPath.startsWith('/') && !directory.isEmpty())
        fullPath = joinPath(directory, path);

    const Owned<GFile> file(gio, gio.file_new_for_path(fullPath.constData()));
    Owned<GError> error(gio);
    const Owned<GFileInfo> info(gio,
        gio.file_query_info(file.get(),
            G_FILE_ATTRIBUTE_STANDARD_TYPE "," G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE, G_FILE_QUERY_INFO_NONE,
            nullptr, error.out()));
    if (!info)
        return queryFailure(gio, file.get(), error.get());
    // Following a link that leads nowhere leaves the link itself
    if (gio.file_info_get_file_type(info.get()) == G_FILE_TYPE_SYMBOLIC_LINK)
        return FileNotFound;

    Owned<char> contentType(gio);
    if (const char *queried = gio.file_info_get_content_type(info.get()))
        contentType.reset(gio.strdup(queried));
    else
        contentType.reset(gio.content_type_guess(fullPath.constData(), nullptr, 0, nullptr));

    const Owned<GAppInfo> app(gio, gio.app_info_get_default_for_type(contentType.get(), FALSE));
    if (!app)
        return NoAssociation;

    // the window gave up on this open: starting the program now would surprise the user
    if (!worker.commit())
        return ShellOpener::TimedOut;

    const Owned<GAppLaunchContext> context(gio, gio.app_launch_context_new());
    gboolean started = FALSE;
    if (gio.type_check_instance_is_a(
            reinterpret_cast<GTypeInstance *>(app.get()), gio.desktop_app_info_get_type())) {
        // One URI, built from the path's bytes. GIO turns it back into exactly this path for %f and,
        // since the URI escapes every "#", for %u as well; it quotes the path itself before it splits
        // the Exec line into arguments.
        const Owned<char> uri(gio, gio.file_get_uri(file.get()));
        GList uris {};
        uris.data = uri.get();
        const bool changeDirectory = !directory.isEmpty();
        // Without G_SPAWN_DO_NOT_REAP_CHILD GLib forks through an intermediate child it reaps
        // itself, so no zombie stays behind and nothing waits for the program.
        started = gio.desktop_app_info_launch_uris_as_manager(reinterpret_cast<GDesktopAppInfo *>(app.get()),
            &uris, context.get(), G_SPAWN_SEARCH_PATH, changeDirectory ? enterDirectory : nullptr,
            changeDirectory ? const_cast<char *>(directory.constData()) : nullptr, nullptr, nullptr,
            error.out());
    } else {
        // Other launchers take no working directory.
        GList files {};
        files.data = file.get();
        started = gio.app_info_launch(app.get(), &files, context.get(), error.out());
    }
    return started ? ShellOpener::Started : launchFailure(gio, error.get());
}
