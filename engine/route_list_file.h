// "ArraySet.acl": the address blocks smart acceleration sends through the tunnel, one
// enciphered line per block ("destination mask" once deciphered).
#pragma once

#include <map>
#include <string>

#include "common/triple_des.h"

namespace engine {

// Destination text → mask text, in byte order of the destination; a destination that comes
// again keeps its first mask. Empty when the file or the cipher is missing.
std::map<std::string, std::string> ReadRouteListFile(const std::string& path, common::TripleDesEntry entry,
                                                     const common::CipherKey& key);

}  // namespace engine
