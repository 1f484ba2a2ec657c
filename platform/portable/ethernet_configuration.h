// The first ethernet configuration, found the same way on every host: in the adapter list.
#pragma once

#include "platform/iphelper.h"

namespace platform::iphelper {

// The address, mask and gateway of the first ethernet adapter of `ip`'s list that has an
// IPv4 address; kNotFound when there is none, or the list's own error.
long FirstEthernetConfiguration(IpHelper& ip, EthernetConfiguration& configuration);

}  // namespace platform::iphelper
