#include "stamp.h"

#include <cstdio>

namespace scribe {

std::string FormatStamp(const platform::clock::LocalTime& time) {
  // Room for seven ints at their widest, so no field is ever cut.
  char stamp[96];
  std::snprintf(stamp, sizeof stamp, "[%d-%02d-%02d %02d:%02d:%02d:%02d]", time.year,
                time.month, time.day, time.hour, time.minute, time.second,
                time.millisecond / 10);
  return stamp;
}

}  // namespace scribe
