// Whole-file writes in one step, shared by the file facility's Windows files.
#pragma once

#include <string>
#include <string_view>

#include "win32.h"

namespace windows_host {

// A new file beside `target` (same folder, so putting it in place is one rename on one
// volume), open for writing; INVALID_HANDLE_VALUE when the folder refuses. `temporary`
// receives its path.
HANDLE CreateBeside(const std::string& target, std::string& temporary);

// Writes every byte of `bytes`; false on failure.
bool WriteAll(HANDLE file, std::string_view bytes);

// Puts the closed file `temporary` in place of `target` (replacing it, never a folder).
bool PutInPlace(const std::string& temporary, const std::string& target);

}  // namespace windows_host
