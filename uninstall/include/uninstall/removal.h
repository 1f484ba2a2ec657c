// What the uninstaller removes: the running client, the shortcuts, the uninstall key's values
// and the installation folder — the folder only when it is an installation of ours.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace uninstall {

inline constexpr const char* kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kestro2.30";
inline constexpr const char* kClientProgram = "Kestro.exe";
inline constexpr const char* kUninstallProgram = "Uninstall.exe";
// The installation folder's field holds 100 characters, the "skin" path's 200, each with its end.
inline constexpr std::size_t kMaxFolder = 99;
inline constexpr std::size_t kMaxSkinPath = 199;

// The six values the removal blanks, in order.
inline constexpr std::array<const char*, 6> kBlankedValues = {"DisplayName", "URLInfoAbout",
                                                              "Publisher",   "DisplayVersion",
                                                              "DisplayIcon", "UninstallString"};

enum class FolderVerdict {
  Ours,        // an installation of ours: it is deleted
  Unknown,     // no UninstallString could be read: nothing is deleted
  TooLong,     // longer than the folder's field: refused
  NotOurs,     // it lacks Kestro.exe or Uninstall.exe: not touched
  Protected,   // a drive root, the programs folder or a system folder: not touched
};

// The installation folder an UninstallString names: the text before its last separator.
std::string FolderOfUninstallString(std::string_view uninstallString);

// Whether `folder` may be deleted as an installation of ours.
FolderVerdict CheckInstallationFolder(std::string_view folder);

// Deletes a folder by the system's rule: a plain folder (no attribute but the directory one)
// is entered and deleted the same way; everything else, a folder with another attribute or
// a link included, is deleted as a file, which fails for folders and read-only files, so
// they stay, and so does every folder still holding something.
void DeleteFolder(std::string_view folder);

// Ends the client programs that run from the installation the registry names (another
// installation's, or a program of the same name, is none of ours); false when none runs.
bool EndClient();

struct RemovalOutcome {
  FolderVerdict verdict = FolderVerdict::Unknown;
  std::string folder;  // the folder the uninstall key named (ANSI)
};

// The removal worker's steps after the client is ended: shortcuts, the "skin" folder's
// read-only attribute, the six values blanked, the folder deleted when it is ours.
RemovalOutcome RemoveInstallation();

// What page 1 says about a folder that was left alone; empty for one that was removed.
std::string DescribeVerdict(const RemovalOutcome& outcome);

// The feedback request for the reasons chosen (opt0..opt4) and the free text; empty when
// there is nothing to send.
std::string FeedbackRequest(const std::array<bool, 5>& reasons, std::string_view otherText);

}  // namespace uninstall
