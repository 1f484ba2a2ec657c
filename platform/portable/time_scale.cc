// The scale of the product's time (clock.h), the same on every host.
#include <cstdlib>

#include "platform/clock.h"

namespace platform::clock {
namespace {

double ReadScale() {
  const char* text = std::getenv("KESTRO_TIME_SCALE");
  if (text == nullptr || *text == '\0') return 1.0;
  char* end = nullptr;
  double scale = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(scale > 0.0) || scale > 1000.0) return 1.0;
  return scale;
}

}  // namespace

double TimeScale() {
  static const double scale = ReadScale();
  return scale;
}

}  // namespace platform::clock
