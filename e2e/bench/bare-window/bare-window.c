/* The yardstick for the app's start-up and memory: a GTK window with one WebKitGTK view that
 * loads a one-line page, and nothing else. Prints "Page load finished" like the app does. The
 * window is centred and the page shows a green tile where the app's splash has its logo, so a
 * bench watching the display sees both first paints at the same spot. */
#include <gtk/gtk.h>
#include <stdio.h>
#include <webkit2/webkit2.h>

static void on_load_changed(WebKitWebView *view, WebKitLoadEvent event, gpointer data) {
  (void)view;
  (void)data;
  if (event == WEBKIT_LOAD_FINISHED) {
    printf("Page load finished\n");
    fflush(stdout);
  }
}

int main(int argc, char **argv) {
  gtk_init(&argc, &argv);
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1200, 800);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  GtkWidget *view = webkit_web_view_new();
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), NULL);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<p>Hello</p><div style=\"position:fixed;left:calc(50% - 32px);top:calc(50% - 56px);"
                            "width:64px;height:64px;background:#22c55e\"></div>", "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
