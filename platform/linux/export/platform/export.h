// Marks the functions a shared library of the system exports by their plain names. One
// copy of this header per host; the build puts the host's on the include path.
#pragma once

#define KESTRO_EXPORT extern "C" __attribute__((visibility("default")))
