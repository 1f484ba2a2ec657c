/*
 * Asks systemd-resolved over D-Bus for its DNS servers and picks those that serve one link.
 * AskResolved opens a private bus connection, reads the Manager's "DNS" property and has
 * ReadServers turn it into link and address pairs; UpstreamServers then filters that list.
 * NamesOnlyALocalStub is the test a caller makes beforehand to see whether asking is worthwhile.
 * The D-Bus calls are synchronous, so the calling thread waits for them.
 */
#include "iphelper/resolved_dns.h"

#include <gio/gio.h>
#include <sys/socket.h>

#include <algorithm>
#include <memory>

namespace platform::iphelper_host {
namespace {

constexpr const char* kService = "org.freedesktop.resolve1";
constexpr const char* kObject = "/org/freedesktop/resolve1";
constexpr const char* kManager = "org.freedesktop.resolve1.Manager";
constexpr int kAnswerTimeMs = 1000;
constexpr std::uint32_t kLoopbackNet = 0x7F000000;
constexpr std::uint32_t kLoopbackMask = 0xFF000000;

// Releases GLib values by their own functions. unique_ptr does not call it for a null pointer, so
// a failed call or an unset error needs no special handling.
struct Unref {
  void operator()(GDBusConnection* connection) const { g_object_unref(connection); }
  void operator()(GVariant* value) const { g_variant_unref(value); }
  void operator()(GError* error) const { g_error_free(error); }
};
template <typename T>
using Held = std::unique_ptr<T, Unref>;

// A connection of this call's own rather than GLib's shared one: the bus a test names may
// change between calls, and nothing stays open when the answer is in.
Held<GDBusConnection> ConnectToSystemBus() {
  GError* error = nullptr;
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
  Held<GError> addressError(error);
  if (address == nullptr) return nullptr;
  error = nullptr;
  // The address is that of a message bus, so the connection must also register there before it can
  // call a service; the second flag has GLib do that.
  GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
      address, static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  g_free(address);
  Held<GError> connectError(error);
  return Held<GDBusConnection>(connection);
}

// The entries of the Manager's "DNS" property, a(iiay): link, address family, address.
std::vector<LinkServer> ReadServers(GVariant* servers) {
  std::vector<LinkServer> result;
  GVariantIter iter;
  g_variant_iter_init(&iter, servers);
  gint32 link = 0;
  gint32 family = 0;
  GVariant* bytes = nullptr;
  while (g_variant_iter_next(&iter, "(ii@ay)", &link, &family, &bytes)) {
    // "@ay" hands out a new reference on each turn, which the iterator does not release; holding
    // it here also covers the continue below.
    Held<GVariant> held(bytes);
    gsize size = 0;
    const auto* data = static_cast<const unsigned char*>(g_variant_get_fixed_array(bytes, &size, 1));
    // The size is tested before any byte is read, as an empty array may come with a null pointer.
    if (family != AF_INET || size != 4 || link < 0) continue;
    result.push_back({static_cast<std::uint32_t>(link), static_cast<std::uint32_t>(data[0]) << 24 |
                                                            static_cast<std::uint32_t>(data[1]) << 16 |
                                                            static_cast<std::uint32_t>(data[2]) << 8 | data[3]});
  }
  return result;
}

}  // namespace

bool NamesOnlyALocalStub(const std::vector<std::uint32_t>& servers) {
  // all_of is true for an empty list, hence the separate test: no servers at all does not count as
  // a stub.
  return !servers.empty() && std::all_of(servers.begin(), servers.end(), [](std::uint32_t server) {
    return (server & kLoopbackMask) == kLoopbackNet;
  });
}

std::optional<std::vector<LinkServer>> AskResolved() {
  Held<GDBusConnection> connection = ConnectToSystemBus();
  if (!connection) return std::nullopt;
  GError* error = nullptr;
  // NO_AUTO_START keeps the question from launching the service on a host where it is not running;
  // the call then fails and the result is empty.
  Held<GVariant> reply(g_dbus_connection_call_sync(
      connection.get(), kService, kObject, "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", kManager, "DNS"), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, kAnswerTimeMs,
      nullptr, &error));
  Held<GError> callError(error);
  if (!reply) return std::nullopt;
  GVariant* boxed = nullptr;
  g_variant_get(reply.get(), "(v)", &boxed);
  Held<GVariant> value(boxed);
  // The reply type "(v)" says nothing about what the variant holds, so its type is checked before
  // ReadServers iterates with a fixed format.
  if (!g_variant_is_of_type(value.get(), G_VARIANT_TYPE("a(iiay)"))) return std::nullopt;
  return ReadServers(value.get());
}

std::vector<std::uint32_t> UpstreamServers(const std::vector<LinkServer>& servers, std::uint32_t physicalIndex) {
  std::vector<std::uint32_t> result;
  auto take = [&](std::uint32_t link) {
    for (const LinkServer& server : servers) {
      if (server.interfaceIndex == link &&
          std::find(result.begin(), result.end(), server.address) == result.end()) {
        result.push_back(server.address);
      }
    }
  };
  // The link's servers go before the global ones, and a server listed under both keeps its earlier
  // place. With A on link 2 and A, B as global ones, index 2 gives A, B; servers of other links
  // are left out.
  if (physicalIndex != 0) take(physicalIndex);
  take(0);
  return result;
}

}  // namespace platform::iphelper_host
