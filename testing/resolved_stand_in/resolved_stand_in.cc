// resolved_stand_in LINK:ADDRESS...: answers on the system bus ($DBUS_SYSTEM_BUS_ADDRESS) as
// systemd-resolved does for the one property the iphelper facility reads, the Manager's
// "DNS" (a(iiay): link, address family, address). Each argument is one server: the link's
// interface index (0 for a global server) and a dotted IPv4 or an IPv6 address. Prints
// "ready" once it owns resolved's name; ends on SIGTERM or SIGINT.
#include <arpa/inet.h>
#include <gio/gio.h>
#include <glib-unix.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// GDBus answers property reads from this description, so the type here must match what GetProperty
// builds.
constexpr const char* kIntrospection =
    "<node><interface name='org.freedesktop.resolve1.Manager'>"
    "<property name='DNS' type='a(iiay)' access='read'/>"
    "</interface></node>";

// The address is in network byte order, 4 bytes for AF_INET and 16 for AF_INET6.
struct Server {
  int link;
  int family;
  std::vector<unsigned char> address;
};

// Filled by main before the main loop runs, and only read from then on.
std::vector<Server> servers;
GMainLoop* loop = nullptr;

// Splits at the first colon only, so an IPv6 address keeps its own: "2:fe80::1" gives link 2 and
// address fe80::1. On false, `server` may already hold the link.
bool ParseServer(const std::string& text, Server& server) {
  std::size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  server.link = std::atoi(text.substr(0, colon).c_str());
  std::string address = text.substr(colon + 1);
  unsigned char bytes[16];
  if (::inet_pton(AF_INET, address.c_str(), bytes) == 1) {
    server.family = AF_INET;
    server.address.assign(bytes, bytes + 4);
    return true;
  }
  if (::inet_pton(AF_INET6, address.c_str(), bytes) == 1) {
    server.family = AF_INET6;
    server.address.assign(bytes, bytes + 16);
    return true;
  }
  return false;
}

GVariant* GetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name, GError** error,
                      gpointer) {
  if (std::string(name) != "DNS") {
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", name);
    return nullptr;
  }
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a(iiay)"));
  for (const Server& server : servers) {
    // The bytes are copied into the variant, whose floating reference the builder takes over
    // through "@ay" below.
    GVariant* bytes =
        g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, server.address.data(), server.address.size(), 1);
    g_variant_builder_add(&builder, "(ii@ay)", server.link, server.family, bytes);
  }
  return g_variant_builder_end(&builder);
}

void NameAcquired(GDBusConnection*, const gchar*, gpointer) {
  // Flushed at once, since a piped stdout is buffered and a waiting parent would not see the line.
  std::puts("ready");
  std::fflush(stdout);
}

// Called when the name is already taken and also when it is lost later, so the process never
// lingers without it.
void NameLost(GDBusConnection*, const gchar*, gpointer) {
  std::fputs("resolved_stand_in: cannot own org.freedesktop.resolve1\n", stderr);
  std::exit(1);
}

// GLib dispatches this from the main loop rather than in signal context, so quitting the loop here
// is allowed.
gboolean Quit(gpointer) {
  g_main_loop_quit(loop);
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    Server server;
    if (!ParseServer(argv[i], server)) {
      std::fprintf(stderr, "resolved_stand_in: not LINK:ADDRESS: %s\n", argv[i]);
      // Status 2 marks a bad argument, 1 a bus failure.
      return 2;
    }
    servers.push_back(server);
  }
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
  if (bus == nullptr) {
    std::fprintf(stderr, "resolved_stand_in: no system bus: %s\n", error->message);
    return 1;
  }
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  static const GDBusInterfaceVTable vtable = {nullptr, GetProperty, nullptr, {}};
  // The object is registered before the name is requested, so a client that sees the name finds
  // the property there.
  if (g_dbus_connection_register_object(bus, "/org/freedesktop/resolve1", node->interfaces[0], &vtable, nullptr,
                                        nullptr, &error) == 0) {
    std::fprintf(stderr, "resolved_stand_in: %s\n", error->message);
    return 1;
  }
  g_bus_own_name_on_connection(bus, "org.freedesktop.resolve1", G_BUS_NAME_OWNER_FLAGS_NONE, NameAcquired, NameLost,
                               nullptr, nullptr);
  loop = g_main_loop_new(nullptr, FALSE);
  g_unix_signal_add(SIGTERM, Quit, nullptr);
  g_unix_signal_add(SIGINT, Quit, nullptr);
  // The name callbacks are dispatched from here, so "ready" appears only once requests can be
  // served.
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  g_dbus_node_info_unref(node);
  g_object_unref(bus);
  return 0;
}
