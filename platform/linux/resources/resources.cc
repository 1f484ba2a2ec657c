/*
 * Looks up a resource by type name and id in a table linked into the program, and returns a view
 * of the first matching row's bytes, so nothing is copied.
 */
#include "platform/resources.h"

#include "resource_table.h"

namespace platform::resources {
namespace {

bool SameTypeName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Letters a to z fold by subtracting 32 ('a' 97 becomes 'A' 65); other bytes compare as they
    // are, whatever the locale.
    char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
    char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string_view> Find(std::string_view type, int id) {
  // The addresses are tested before the count is read, so an absent table gives no result.
  if (&kestro_resource_count == nullptr || &kestro_resource_rows == nullptr) return std::nullopt;
  for (std::size_t i = 0; i < kestro_resource_count; ++i) {
    const KestroResourceRow& row = kestro_resource_rows[i];
    if (row.id == id && SameTypeName(row.type, type)) {
      return std::string_view(reinterpret_cast<const char*>(row.start), row.size);
    }
  }
  return std::nullopt;
}

}  // namespace platform::resources
