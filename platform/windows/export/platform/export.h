// Marks the functions a shared library of the system exports by their plain names. One
// copy of this header per host; the build puts the host's on the include path. C linkage
// and the default calling convention leave the names in the export table undecorated.
#pragma once

#define KESTRO_EXPORT extern "C" __declspec(dllexport)
