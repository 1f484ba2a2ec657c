// The clipboard's text: ANSI (GBK) in and out, held on the clipboard as the system's ANSI
// text and as Unicode text, so programs of every code page read it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ui::win32_backend {

// False when the clipboard stays busy or refuses the text. Any thread.
bool PutClipboardText(std::string_view ansi);
// Nothing when the clipboard holds no text or stays busy. Any thread.
std::optional<std::string> TakeClipboardText();

}  // namespace ui::win32_backend
