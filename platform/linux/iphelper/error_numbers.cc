/*
 * Turns an errno value into the system's error number with a single switch; a value without a case
 * of its own becomes the general failure.
 */
#include "iphelper/error_numbers.h"

#include <cerrno>

#include "platform/iphelper.h"

namespace platform::iphelper_host {

// Expects errno values as positive numbers: EEXIST gives kRouteExists, but -EEXIST would fall
// through to kErrorGenFailure.
long SystemError(int kernelError) {
  switch (kernelError) {
    case 0:
      return iphelper::kSuccess;
    case EEXIST:
      return iphelper::kRouteExists;
    case EPERM:
    case EACCES:
      return kErrorAccessDenied;
    case ESRCH:
    case ENOENT:
    case ENETUNREACH:
    case EHOSTUNREACH:
      return iphelper::kNotFound;
    case EINVAL:
    case ENODEV:
    case ERANGE:
    case EAFNOSUPPORT:
      return kErrorInvalidParameter;
    case ENOMEM:
    case ENOBUFS:
      return kErrorNotEnoughMemory;
    default:
      return kErrorGenFailure;
  }
}

}  // namespace platform::iphelper_host
