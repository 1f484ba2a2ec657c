// What the reference service serves, read from its fixture folder on every request, so a
// test may rewrite a file while the service runs. Every file is UTF-8:
//   accounts.txt     one account a line: NAME<TAB>PASSWORD<TAB>SIGN-IN REPLY; "#" starts a
//                    comment line; in the reply the two characters "\n" stand for a line end
//   games.xml        the game catalogue
//   nodes.xml        the node directory, served to every known account with its password
//   load.xml         the load table
//   version.dat      the announcement manifest (sent in GBK, as the client reads it)
//   newversion.dat   the manifest of the versions to update (sent in GBK)
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kestro_service {

class Fixtures {
 public:
  explicit Fixtures(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // The whole file, or nothing when it is missing.
  std::optional<std::string> Read(const std::string& name) const;

  // The sign-in reply of the account (UTF-8 name and password), or nothing when the account
  // is unknown or the password differs.
  std::optional<std::string> SignInReply(const std::string& account, const std::string& password) const;

 private:
  std::filesystem::path folder_;
};

}  // namespace kestro_service
