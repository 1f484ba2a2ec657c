// The texts the test double gives for the dial-up service's error numbers, in the ANSI code
// page (GBK), as the service words them. The tests compare what the facility reads with these.
#pragma once

namespace ras_double {

// The text of `error`, or null for a number the double has no text for.
const char* ErrorMessage(unsigned error);

}  // namespace ras_double
