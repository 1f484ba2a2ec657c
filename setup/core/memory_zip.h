// Lets minizip read an archive held in memory, so the installer reads its archive through the
// platform's files (host paths stay in the platform layer).
#pragma once

#include <minizip/unzip.h>

#include <string_view>

namespace setup {

// Opens the ZIP archive in `bytes`, which must outlive the handle. Null when it is not one.
unzFile OpenZipInMemory(std::string_view bytes);

}  // namespace setup
