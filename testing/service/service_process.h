// What the reference service's process helpers of both hosts share.
#pragma once

#include <string_view>

namespace testing_support {

// The port of the service's first line, "listening on 127.0.0.1:PORT"; 0 for any other line.
int AnnouncedPort(std::string_view line);

}  // namespace testing_support
