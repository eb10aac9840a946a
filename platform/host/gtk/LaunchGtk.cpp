// Implements: launching a document in the default application that GIO finds for its
// content type, with the application's standard output and error on /dev/null: the
// viewer's own standard output carries its diagnostics, which the launched program's lines
// must not mix into.
// Does not: pass a launch context (no startup notification).
#include "LaunchGtk.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <fcntl.h>
#include <unistd.h>

namespace pellorin::host {

static bool Launch(GAppInfo* application, const char* uri)
{
    GList uris = {const_cast<char*>(uri), nullptr, nullptr};
    GError* error = nullptr;
    bool launched = false;
    if (G_IS_DESKTOP_APP_INFO(application)) {
        int null = open("/dev/null", O_RDWR | O_CLOEXEC);
        launched = g_desktop_app_info_launch_uris_as_manager_with_fds(G_DESKTOP_APP_INFO(application), &uris, nullptr,
            G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr, -1, null, null, &error);
        if (null >= 0)
            close(null);
    } else {
        launched = g_app_info_launch_uris(application, &uris, nullptr, &error);
    }
    g_clear_error(&error);
    return launched;
}

status_t LaunchDocumentGtk(const std::string& path)
{
    char* absolute = g_canonicalize_filename(path.c_str(), nullptr);
    GFile* file = g_file_new_for_path(absolute);
    g_free(absolute);
    char* uri = g_file_get_uri(file);
    GAppInfo* application = g_file_query_default_handler(file, nullptr, nullptr);
    g_object_unref(file);
    bool launched = application != nullptr && Launch(application, uri);
    if (application != nullptr)
        g_object_unref(application);
    g_free(uri);
    return launched ? B_OK : B_LAUNCH_FAILED;
}

}   // namespace pellorin::host
