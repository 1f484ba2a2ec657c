// The installation thread's steps, in the order the installer runs them, and the temporary
// folder the installer unpacks its archive into.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "setup/extract_archive.h"

namespace setup {

inline constexpr const char* kTempFolder = "C:\\KestroTemp";
inline constexpr const char* kTempArchive = "C:\\KestroTemp\\Kestro.zip";
inline constexpr const char* kTempShadow = "C:\\KestroTemp\\bk-550x380.png";
inline constexpr const char* kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kestro2.30";
inline constexpr const char* kRasParametersKey = "SYSTEM\\CurrentControlSet\\Services\\RasMan\\Parameters";

struct InstallationHooks {
  std::function<void()> showProgressPage;                                    // step 2
  std::function<void(std::uint64_t done, std::uint64_t total)> extracting;  // during step 3
};

// Runs the installation into `installPath` (no trailing separator) from `archive`, with the
// installer's own folder `ownFolder` (whose empty leftover folders are removed). Answers the
// extraction's result: the later steps run either way, as the product stays usable where
// they fail, but a failed extraction is reported.
ExtractResult RunInstallation(const std::string& installPath, const std::string& archive,
                              const std::string& ownFolder, const InstallationHooks& hooks);

// Deletes the two temporary files and the temporary folder (every way out of the installer).
void RemoveTemporaryFiles();

}  // namespace setup
