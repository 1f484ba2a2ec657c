// The bare side of the start-up benchmark: a plain GTK 3 window of 400 x 260 with a label of
// CJK text, quitting when the main loop goes idle after showing it.
#include <gtk/gtk.h>

namespace {

gboolean QuitWhenIdle(gpointer) {
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv)) return 1;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 400, 260);
  gtk_window_set_title(GTK_WINDOW(window), "Kestro");
  GtkWidget* label = gtk_label_new(reinterpret_cast<const char*>(u8"正在连接加速服务器，请稍候……"));
  gtk_container_add(GTK_CONTAINER(window), label);
  gtk_widget_show_all(window);
  // Drawing runs at a higher priority than this idle callback, so the window is drawn first.
  g_idle_add_full(G_PRIORITY_LOW, QuitWhenIdle, nullptr, nullptr);
  gtk_main();
  return 0;
}
