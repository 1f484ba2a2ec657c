// The time stamp that opens every log line.
#pragma once

#include <string>

#include "platform/clock.h"

namespace scribe {

// "[yyyy-mm-dd hh:mm:ss:cc]", where cc is hundredths of a second.
std::string FormatStamp(const platform::clock::LocalTime& time);

}  // namespace scribe
