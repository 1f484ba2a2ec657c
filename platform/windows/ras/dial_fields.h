// The texts the dial-up facility hands to the system, bounded by the system's own fields.
// The limits are the service's field sizes less the terminator, counted in ANSI bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/ras.h"
#include "ras/rasapi.h"

namespace platform::ras_host {

inline constexpr long kErrorInvalidParameter = 87;

// Copies `text` into the fixed field with its terminator; false (and the field untouched)
// when it does not fit or holds a NUL.
template <std::size_t N>
bool CopyField(char (&field)[N], std::string_view text) {
  if (text.size() >= N || text.find('\0') != std::string_view::npos) return false;
  text.copy(field, text.size());
  field[text.size()] = '\0';
  return true;
}

// The text of a fixed field up to its terminator, never past the field.
template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
  std::size_t length = 0;
  while (length < N && field[length] != '\0') ++length;
  return std::string(field, length);
}

// True for a name an entry can have: not empty, within the service's limit, no NUL.
bool IsEntryName(std::string_view name);

// The dial parameters' record for `params`, its size set; false when a text does not fit.
bool FillDialParams(const ras::DialParams& params, ras_api::RASDIALPARAMSA& record);

}  // namespace platform::ras_host
