/* The yardstick for a window's first frame and memory in bench/compare.sh: a GTK 3 window
 * with a black 250x200 content area at (50, 50), where Pellorin's window opens, that does
 * nothing else. With the argument "menu-bar", a menu bar of four labels lies above the
 * content area, as Pellorin's window has: the floor of a GTK 3 window that shows text, whose
 * first frame also waits for fontconfig and Pango's first layout (bench/start.sh). */
#include <gtk/gtk.h>
#include <string.h>

static gboolean Draw(GtkWidget* widget, cairo_t* cr, gpointer data)
{
    (void)widget;
    (void)data;
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    return TRUE;
}

int main(int argc, char** argv)
{
    gtk_init(&argc, &argv);
    const gboolean menuBar = argc > 1 && strcmp(argv[1], "menu-bar") == 0;
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), menuBar ? "Minimal menu" : "Minimal");
    gtk_window_set_default_size(GTK_WINDOW(window), 250, menuBar ? 220 : 200);
    gtk_window_move(GTK_WINDOW(window), 50, menuBar ? 30 : 50);
    GtkWidget* area = gtk_drawing_area_new();
    if (menuBar) {
        GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        GtkWidget* bar = gtk_menu_bar_new();
        static const char* const kMenus[] = {"File", "Edit", "Controls", "Help"};
        for (unsigned i = 0; i < sizeof(kMenus) / sizeof(kMenus[0]); i++)
            gtk_menu_shell_append(GTK_MENU_SHELL(bar), gtk_menu_item_new_with_label(kMenus[i]));
        gtk_box_pack_start(GTK_BOX(column), bar, FALSE, FALSE, 0);
        gtk_box_pack_start(GTK_BOX(column), area, TRUE, TRUE, 0);
        gtk_container_add(GTK_CONTAINER(window), column);
    } else {
        gtk_container_add(GTK_CONTAINER(window), area);
    }
    g_signal_connect(area, "draw", G_CALLBACK(Draw), NULL);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
