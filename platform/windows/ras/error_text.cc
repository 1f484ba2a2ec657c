// The dial-up service's own texts for its error numbers.
#include "platform/ras.h"
#include "ras/dial_fields.h"
#include "ras/rasapi.h"

namespace platform::ras {

std::string ErrorText(long error) {
  char text[ras_api::kErrorStringSize] = {};
  if (error < 0 || ::RasGetErrorStringA(static_cast<UINT>(error), text, sizeof text) != 0) return {};
  return ras_host::FieldText(text);
}

}  // namespace platform::ras
