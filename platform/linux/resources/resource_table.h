// The table a program's build embeds beside its resources (cmake/KestroResources.cmake):
// one row per resource, its bytes placed in the program's read-only data.
#pragma once

#include <cstddef>

extern "C" {

struct KestroResourceRow {
  const char* type;
  int id;
  const unsigned char* start;
  std::size_t size;
};

// Defined by the generated object of a program that carries resources; weak here, so a
// program without any links and finds nothing.
extern const KestroResourceRow kestro_resource_rows[] __attribute__((weak));
extern const std::size_t kestro_resource_count __attribute__((weak));
}
