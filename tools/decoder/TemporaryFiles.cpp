// The decoder's temporary files are memory files. gdk-pixbuf's XPM and XBM loaders stage a
// picture in a temporary file through g_file_open_tmp, which a process that may not open a
// file for writing cannot make; this definition, exported by the executable, takes GLib's
// place for every library in the process and gives them an anonymous memory file instead,
// read and written through its descriptor as the file would be. Removing it by name fails
// harmlessly: it has none.
#include <glib.h>
#include <sys/mman.h>

#include <string>

extern "C" gint g_file_open_tmp(const gchar* tmpl, gchar** name_used, GError** error)
{
    const int file = memfd_create(tmpl != nullptr ? tmpl : "pellorin-temporary", MFD_CLOEXEC);
    if (file < 0) {
        g_set_error_literal(error, G_FILE_ERROR, g_file_error_from_errno(errno), "no memory file");
        return -1;
    }
    if (name_used != nullptr)
        *name_used = g_strdup(("/proc/self/fd/" + std::to_string(file)).c_str());
    return file;
}
