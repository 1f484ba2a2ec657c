// Marks the functions a shared library of the system exports by their plain names.
#pragma once

#define KESTRO_EXPORT extern "C" __attribute__((visibility("default")))
