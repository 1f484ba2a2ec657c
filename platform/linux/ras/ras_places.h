// Where the dial-up facility keeps its files.
#pragma once

#include <string>

namespace platform::ras_host {

// The phonebook (entries, user names, domains) and the kept passwords, in the state
// folder: ANSI paths for platform::profile. The passwords live apart so that the phonebook
// can be shown freely while they stay readable by the administrator alone.
std::string PhonebookFile();
std::string CredentialsFile();

// Creates the state folder and the folders above it. False when it cannot be made.
bool CreateStateFolder();

// The folder of the connection records (host path), and its creation with the folders
// above it.
std::string RecordFolder();
bool CreateFolders(const std::string& hostPath);

}  // namespace platform::ras_host
