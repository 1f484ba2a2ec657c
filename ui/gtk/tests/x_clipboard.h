// The CLIPBOARD selection of an X display, read the way another program reads it: by asking
// its owner for UTF8_STRING.
#pragma once

#include <optional>
#include <string>

namespace gtk_testing {

// The UTF-8 text the CLIPBOARD's owner on `display` gives; nothing when the display cannot
// be opened, nobody owns the selection within `rounds` polls of 50 ms, the owner refuses
// UTF8_STRING or answers nothing within as many polls, or the text exceeds 64 KiB.
std::optional<std::string> ReadClipboardUtf8(const std::string& display, int rounds);

}  // namespace gtk_testing
