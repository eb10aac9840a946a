/* The minimal window (minimal-gtk-window.c) with a menu bar of four labels above its black
 * content area, as Pellorin's window has: the floor of a GTK 3 window that shows text, whose
 * first frame also waits for fontconfig and Pango's first layout. bench/start.sh times it
 * beside the minimal window. */
#include <gtk/gtk.h>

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
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Minimal menu");
    gtk_window_set_default_size(GTK_WINDOW(window), 250, 220);
    gtk_window_move(GTK_WINDOW(window), 50, 30);
    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    GtkWidget* bar = gtk_menu_bar_new();
    static const char* const kMenus[] = {"File", "Edit", "Controls", "Help"};
    for (unsigned i = 0; i < sizeof(kMenus) / sizeof(kMenus[0]); i++)
        gtk_menu_shell_append(GTK_MENU_SHELL(bar), gtk_menu_item_new_with_label(kMenus[i]));
    GtkWidget* area = gtk_drawing_area_new();
    gtk_box_pack_start(GTK_BOX(column), bar, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(column), area, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(window), column);
    g_signal_connect(area, "draw", G_CALLBACK(Draw), NULL);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
