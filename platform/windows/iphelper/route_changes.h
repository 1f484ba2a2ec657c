// Adding and deleting single routes, and the system's choice of interface for an address.
#pragma once

#include <cstdint>

#include "platform/iphelper.h"

namespace platform::iphelper_host {

// CreateIpForwardEntry with the row as given (protocol, type and metrics included); the
// system's answer.
long AddRoute(const iphelper::ForwardRow& row);

// DeleteIpForwardEntry with the row as given (a row as read deletes that route); the
// system's answer.
long DeleteRoute(const iphelper::ForwardRow& row);

// GetBestInterface for `address`; the system's answer (0 when it found one).
long BestInterface(std::uint32_t address, std::uint32_t& interfaceIndex);

}  // namespace platform::iphelper_host
