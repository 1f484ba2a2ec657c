// Writing the phonebook entry of a tunnel kind and storing its dial parameters.
#pragma once

#include "dial_request.h"
#include "platform/ras.h"

namespace engine {

// The entry fields of the tunnel kind, dialing `serverAddress`.
platform::ras::Entry EntryFor(int tunnelKind, std::string_view serverAddress);

// Writes the entry and its dial parameters, logging each step; a failed entry write also
// ends the attempt ("endflag" = "1"). True when the dial parameters were saved.
bool SetUpEntry(const DialRequest& request, const platform::ras::DialParams& params);

}  // namespace engine
