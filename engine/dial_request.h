// What a start call hands to its dial routine. Text fields have the system's fixed widths:
// longer arguments are cut to the field (at a whole character), never written past it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "attempt.h"

namespace engine {

template <std::size_t Width>
class TextField {
 public:
  // Keeps the longest prefix of whole characters that leaves room for the terminating zero.
  void Assign(std::string_view text);
  std::string_view View() const { return {bytes_.data(), length_}; }
  const char* CStr() const { return bytes_.data(); }

 private:
  std::array<char, Width> bytes_{};
  std::size_t length_ = 0;
};

struct DialRequest {
  TextField<257> entryName;
  TextField<129> serverAddress;
  TextField<257> userName;
  TextField<257> password;
  TextField<16> domain;
  int tunnelKind = 0;
  int callKind = 0;
  int loginFlag = 0;
  AttemptPtr attempt;  // holds the attempt's stop event
};

// The length of the longest prefix of `text` within `limit` bytes that ends at a character
// boundary of the ANSI code page.
std::size_t WholeCharacterLength(std::string_view text, std::size_t limit);

template <std::size_t Width>
void TextField<Width>::Assign(std::string_view text) {
  bytes_.fill('\0');
  length_ = WholeCharacterLength(text, Width - 1);
  text.copy(bytes_.data(), length_);
}

}  // namespace engine
