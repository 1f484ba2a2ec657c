// The cipher library's one export: Triple-DES with two keys (K1, K2, K1) on one 8-byte block.
#pragma once

#include "platform/export.h"

// key: 16 bytes, K1 then K2; the lowest bit of every byte is DES parity and is ignored.
// encrypt != 0 enciphers (E_K1 D_K2 E_K1), encrypt == 0 deciphers (D_K1 E_K2 D_K1).
// in and out may be the same block. Keeps no state, so any thread may call it at any time.
// Every key, block and direction gives a result; the return value carries no meaning (0).
KESTRO_EXPORT int TripleDes(const unsigned char* key, const unsigned char* in,
                            unsigned char* out, int encrypt);
