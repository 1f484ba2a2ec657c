// The system's error numbers for what the kernel answers a routing request.
#pragma once

namespace platform::iphelper_host {

inline constexpr long kErrorAccessDenied = 5;
inline constexpr long kErrorNotEnoughMemory = 8;
inline constexpr long kErrorGenFailure = 31;
inline constexpr long kErrorInvalidParameter = 87;

// The mapping, errno → system number:
//   EEXIST                               5010  the route is there already
//   EPERM, EACCES                           5  no rights to change the table
//   ESRCH, ENOENT                        1168  no such route (a delete of a missing route:
//                                              the system's delete answers "element not found")
//   ENETUNREACH, EHOSTUNREACH            1168  no route leads to the address or next hop (a
//                                              gateway that is not on a link of the interface)
//   EINVAL, ENODEV, ERANGE, EAFNOSUPPORT   87  a row the kernel cannot take: no such
//                                              interface, a gateway it refuses, a bad prefix
//   ENOMEM, ENOBUFS                         8
//   anything else, or no answer at all     31  a general failure
long SystemError(int kernelError);

}  // namespace platform::iphelper_host
