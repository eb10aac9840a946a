// Implements: the desktop's resolution, sans font family and font options, and the menu
// bar's height, read once at start-up for the window threads' Pango contexts and layout.
// Does not: follow changes made while the program runs.
#include "TextSettingsGtk.h"

#include <gtk/gtk.h>

namespace pellorin::host {

TextSettings ReadTextSettings()
{
    TextSettings settings;
    // GtkSettings pushes the Xft settings into the screen's font options when it is made.
    GtkSettings* gtkSettings = gtk_settings_get_default();
    GdkScreen* screen = gdk_screen_get_default();
    double dpi = gdk_screen_get_resolution(screen);
    if (dpi > 0)
        settings.dpi = dpi;

    char* fontName = nullptr;
    g_object_get(gtkSettings, "gtk-font-name", &fontName, nullptr);
    if (fontName != nullptr) {
        PangoFontDescription* description = pango_font_description_from_string(fontName);
        const char* family = pango_font_description_get_family(description);
        if (family != nullptr && family[0] != '\0')
            settings.fontFamily = family;
        pango_font_description_free(description);
        g_free(fontName);
    }

    const cairo_font_options_t* options = gdk_screen_get_font_options(screen);
    if (options != nullptr) {
        settings.antialias = cairo_font_options_get_antialias(options);
        settings.hintStyle = cairo_font_options_get_hint_style(options);
        settings.subpixelOrder = cairo_font_options_get_subpixel_order(options);
        settings.hintMetrics = cairo_font_options_get_hint_metrics(options);
    }
    return settings;
}

int32 MeasureMenuBarHeight()
{
    GtkWidget* bar = gtk_menu_bar_new();
    g_object_ref_sink(bar);
    gtk_menu_shell_append(GTK_MENU_SHELL(bar), gtk_menu_item_new_with_label("File"));
    gtk_widget_show_all(bar);
    int minimum = 0;
    int natural = 0;
    gtk_widget_get_preferred_height(bar, &minimum, &natural);
    gtk_widget_destroy(bar);
    g_object_unref(bar);
    return std::max(natural, 1);
}

}   // namespace pellorin::host
