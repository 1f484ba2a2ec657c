// Where the system's fixed places live on this host. Every place has one default and one
// environment override; KESTRO_SYSTEM_ROOT relocates every system-wide place under one
// folder, so a test or the demo runs the whole system inside a temporary folder.
//
//   KESTRO_SYSTEM_ROOT    prefix of every system-wide place            default "/"
//   KESTRO_DRIVE_ROOT     what "C:\" in a fixed path names             <root>/var/lib/kestro/c
//   KESTRO_REGISTRY_ROOT  the machine's registry hive (HKLM)           <root>/var/lib/kestro/registry
//   KESTRO_STATE_DIR      the layer's lasting state (phonebook)        <root>/var/lib/kestro
//   KESTRO_RUNTIME_DIR    the layer's records of the running system    <root>/run/kestro
//   KESTRO_USER_DIR       the user's registry hive (HKCU)              $XDG_CONFIG_HOME/kestro or
//                                                                     $HOME/.config/kestro
//   KESTRO_DIALER         one dialer program for every VPN kind (tests) unset
//   KESTRO_INSTALL_DIR    the install folder (tests, demo)              the running module's folder
//                         (read once, at the first call of fs::InstallDirectory)
//   KESTRO_BROWSER_LOG    a file that records the pages opened in the   unset
//                         browser, one URL a line, instead of launching one (tests)
//   KESTRO_POWER_LOG      a file that records restart requests, one     unset
//                         "restart" a line, instead of restarting (tests)
// Paths returned here are ANSI text ending without a separator; folders are not created.
// Drive letters of system paths: "C:" is the drive root, "Z:" the system root, and any other
// letter a folder of that letter beside the drive root (fs.h LogicalDrives).
#pragma once

#include <string>

namespace platform::places {

// The folder every system-wide place lies under: KESTRO_SYSTEM_ROOT without its trailing
// separator, empty for the host's own root.
std::string SystemRoot();

std::string DriveRoot();
std::string RegistryRoot();
std::string UserDirectory();
std::string StateDirectory();
std::string RuntimeDirectory();

// The install folder that replaces the running module's, or empty.
std::string InstallDirectoryOverride();

// The dialer program that replaces every VPN kind's own, or empty.
std::string DialerOverride();

// The file that records browser requests instead of a browser, or empty.
std::string BrowserLogOverride();

// The file that records restart requests instead of the login manager, or empty.
std::string PowerLogOverride();

}  // namespace platform::places
