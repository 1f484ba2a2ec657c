/*
 * Drives the registry calls against two hives kept as text files, judging them by status codes,
 * values read back and the raw bytes on disk. The fixture points two environment variables into a
 * fresh folder before each test body, and every call names hive, key and value itself, so there is
 * no handle to open or close. Fixed cases cover case folding, types and creation order; random
 * names and parallel writers then stress the file format and its updates. The final test covers
 * the version by which a watcher learns that a hive has changed.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "testing/concurrent_writers.h"
#include "testing/files.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"

namespace {

namespace registry = platform::registry;
using registry::Hive;
using testing_support::TempDir;

constexpr Hive kMachine = Hive::LocalMachine;
constexpr Hive kUser = Hive::CurrentUser;
// Six keys deep, so a single write under it also has to create every key on the way.
constexpr const char* kUninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kestro2.30";

using testing_support::ScopedEnvironment;

// Both hives live in a fresh folder: the places follow the environment on every call.
class RegistryTest : public ::testing::Test {
 protected:
  // The order of the members matters: the paths are built from this folder and the environment
  // settings from the paths. Destruction runs in reverse, so the variables are released before the
  // folder.
  TempDir dir_;
  // Only a path: neither this folder nor the user's is created by the fixture, which lets a test
  // prove that reading leaves the disk alone.
  std::string machineRoot_ = dir_.File("machine/registry");
  std::string userDir_ = dir_.File("home/.config/kestro");
  std::string machineFile_ = machineRoot_ + "/HKLM.reg";
  // The machine variable names the registry folder itself, while the user variable names a folder
  // in which "registry" is added.
  std::string userFile_ = userDir_ + "/registry/HKCU.reg";
  ScopedEnvironment machine_{"KESTRO_REGISTRY_ROOT", machineRoot_};
  ScopedEnvironment user_{"KESTRO_USER_DIR", userDir_};
};

std::optional<std::string> StringAt(Hive hive, std::string_view key, std::string_view name) {
  std::string value;
  // Each failure becomes nullopt, a value of the wrong type as much as a missing one. Tests that
  // care which it was call the read functions directly.
  if (registry::ReadString(hive, key, name, value) != registry::kSuccess) return std::nullopt;
  return value;
}

TEST_F(RegistryTest, AHiveNeverWrittenHoldsNothingAndReadingCreatesNothing) {
  // Both results start with recognisable values, because a failed read must leave the caller's
  // variable alone.
  std::string text = "untouched";
  std::uint32_t number = 7;
  EXPECT_EQ(registry::ReadString(kMachine, kUninstall, "DisplayName", text), registry::kNotFound);
  EXPECT_EQ(registry::ReadDword(kUser, "Software", "x", number), registry::kNotFound);
  EXPECT_EQ(text, "untouched");
  EXPECT_EQ(number, 7u);
  EXPECT_FALSE(registry::KeyExists(kMachine, "SOFTWARE"));
  EXPECT_TRUE(registry::KeyExists(kMachine, "")) << "the hive's root always exists";
  EXPECT_TRUE(registry::Subkeys(kMachine, "").empty());
  // A delete is a write by nature, but with nothing to remove it must not bring the hive into
  // being.
  EXPECT_EQ(registry::DeleteValue(kUser, "Software", "x"), registry::kNotFound);
  // Looks at the topmost folders, so that even an empty folder created on the way would be
  // noticed.
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "machine"));
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "home"));
}

TEST_F(RegistryTest, ReadsWhatWasWrittenByTypeAndWithoutRegardToCase) {
  // 誠 (D5 5C) ends with a backslash byte; 癦 (B0 5A) and 皕 (B0 7A) differ only in a trail
  // byte that looks like 'Z' and 'z'.
  ASSERT_EQ(registry::WriteString(kMachine, kUninstall, "DisplayName", "Kestro 3.0"), registry::kSuccess);
  // The empty name addresses the key's default value, which the file stores under "@".
  ASSERT_EQ(registry::WriteString(kMachine, kUninstall, "", "default"), registry::kSuccess);
  ASSERT_EQ(registry::WriteDword(kMachine, kUninstall, "setlnk", 1), registry::kSuccess);
  // The largest 32-bit number fails if it is ever parsed or kept as a signed value.
  ASSERT_EQ(registry::WriteDword(kMachine, kUninstall, "max", 0xFFFFFFFF), registry::kSuccess);
  ASSERT_EQ(registry::WriteString(kMachine, kUninstall, "spaced", "  a=b ; \"c\"  "), registry::kSuccess);
  ASSERT_EQ(registry::WriteString(kMachine, kUninstall, "empty", ""), registry::kSuccess);
  // The path is split by characters and not by bytes; otherwise the second byte of 誠 would count
  // as a separator.
  ASSERT_EQ(registry::WriteString(kMachine, "Software\\誠\\加速", "模式", "二"), registry::kSuccess);
  // Only the 5A spelling is written, so the table can ask for 7A and expect kNotFound.
  ASSERT_EQ(registry::WriteString(kMachine, "Software\\\xB0\x5A", "n", "upper"), registry::kSuccess);
  ASSERT_EQ(registry::WriteString(kUser, kUninstall, "DisplayName", "per user"), registry::kSuccess);

  enum Kind { kString, kDword };
  // Each row uses text or number according to its kind; the other is a filler. The rows also cover
  // doubled, leading and trailing backslashes in a path, and reading a value as the type it does
  // not have, which gives kInvalidData and not kNotFound.
  struct Case {
    Hive hive;
    const char* key;
    const char* name;
    Kind kind;
    long status;
    const char* text;
    std::uint32_t number;
  } cases[] = {
      {kMachine, kUninstall, "DisplayName", kString, registry::kSuccess, "Kestro 3.0", 0},
      {kMachine, "software\\MICROSOFT\\windows\\currentversion\\uninstall\\KESTRO2.30", "displayname", kString,
       registry::kSuccess, "Kestro 3.0", 0},
      {kMachine, "\\SOFTWARE\\\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kestro2.30\\", "DisplayName",
       kString, registry::kSuccess, "Kestro 3.0", 0},
      {kMachine, kUninstall, "", kString, registry::kSuccess, "default", 0},
      {kMachine, kUninstall, "spaced", kString, registry::kSuccess, "  a=b ; \"c\"  ", 0},
      {kMachine, kUninstall, "empty", kString, registry::kSuccess, "", 0},
      {kMachine, kUninstall, "setlnk", kDword, registry::kSuccess, nullptr, 1},
      {kMachine, kUninstall, "SETLNK", kDword, registry::kSuccess, nullptr, 1},
      {kMachine, kUninstall, "max", kDword, registry::kSuccess, nullptr, 0xFFFFFFFF},
      {kMachine, kUninstall, "setlnk", kString, registry::kInvalidData, nullptr, 0},
      {kMachine, kUninstall, "DisplayName", kDword, registry::kInvalidData, nullptr, 0},
      {kMachine, kUninstall, "missing", kString, registry::kNotFound, nullptr, 0},
      {kMachine, kUninstall, "missing", kDword, registry::kNotFound, nullptr, 0},
      {kMachine, "SOFTWARE\\Missing", "DisplayName", kString, registry::kNotFound, nullptr, 0},
      {kMachine, "software\\誠\\加速", "模式", kString, registry::kSuccess, "二", 0},
      {kMachine, "Software\\\xB0\x5A", "n", kString, registry::kSuccess, "upper", 0},
      {kMachine, "Software\\\xB0\x7A", "n", kString, registry::kNotFound, nullptr, 0},
      {kUser, kUninstall, "DisplayName", kString, registry::kSuccess, "per user", 0},
      {kUser, kUninstall, "setlnk", kDword, registry::kNotFound, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.hive == kMachine ? "HKLM " : "HKCU ") + c.key + " / " + c.name);
    if (c.kind == kString) {
      std::string value = "unchanged";
      EXPECT_EQ(registry::ReadString(c.hive, c.key, c.name, value), c.status);
      // text is null in the failing rows, but the conditional picks "unchanged" for those, so the
      // null pointer is never compared.
      EXPECT_EQ(value, c.status == registry::kSuccess ? c.text : "unchanged");
    } else {
      // 12345 is a number no row expects, so a failed read that wrote anything is seen.
      std::uint32_t value = 12345;
      EXPECT_EQ(registry::ReadDword(c.hive, c.key, c.name, value), c.status);
      EXPECT_EQ(value, c.status == registry::kSuccess ? c.number : 12345u);
    }
  }
}

TEST_F(RegistryTest, NamesAndStringsKeepEveryByteButLineBreaks) {
  // Holds 254 bytes, the NUL among them: all values but CR and LF, which the hive refuses.
  std::string everyByte;
  for (int byte = 0; byte < 256; ++byte) {
    if (byte != '\r' && byte != '\n') everyByte += static_cast<char>(byte);
  }
  // Names that would upset a careless line format: "@" is also the mark of the default value, "="
  // ends a name, "[section]" looks like a header, and "%41" must come back as those three
  // characters and not as a letter.
  const std::string names[] = {"@", "=", "a=b", "[section]", "%41", " padded ", "\t", "]", "x@y", ";comment"};
  for (const std::string& name : names) {
    ASSERT_EQ(registry::WriteString(kMachine, "k", name, name + everyByte), registry::kSuccess) << name;
  }
  // "\xB0]" is a single two-byte character whose trail byte looks like the closing bracket of a
  // header. The keys with a backslash make two levels each.
  const std::string keys[] = {"[k]", "%", " lead\\trail ", "a]b\\c[d", "\xB0]"};
  for (const std::string& key : keys) {
    ASSERT_EQ(registry::WriteString(kMachine, key, "v", key), registry::kSuccess) << key;
  }
  // Written after the value named "@", which it would replace if the two shared one spelling in
  // the file.
  ASSERT_EQ(registry::WriteString(kMachine, "k", "", "the default"), registry::kSuccess);

  for (const std::string& name : names) {
    EXPECT_EQ(StringAt(kMachine, "k", name), name + everyByte) << name;
  }
  EXPECT_EQ(StringAt(kMachine, "k", ""), "the default") << "'@' and the default value are two values";
  for (const std::string& key : keys) {
    EXPECT_TRUE(registry::KeyExists(kMachine, key)) << key;
    EXPECT_EQ(StringAt(kMachine, key, "v"), key) << key;
  }
  // Only the first level is listed, in the order of creation: " lead" and "a]b" appear without
  // their children, and k comes first because the values were written before the other keys.
  EXPECT_EQ(registry::Subkeys(kMachine, ""),
            (std::vector<std::string>{"k", "[k]", "%", " lead", "a]b", "\xB0]"}));
  EXPECT_EQ(registry::Subkeys(kMachine, " lead"), std::vector<std::string>{"trail "});
}

// A name of random characters: bytes that mean something in the hive's lines, and two-byte
// characters with any trail byte ('\', ']', letters...). No single-byte letters, so that
// two names are the same name only when they are the same bytes.
std::string RandomName(std::mt19937& random, bool allowBackslash) {
  static const char kBytes[] = {' ', '\t', '%', '=', '@', '[', ']', ';', '"', '#', '1', '\x01', '\x7F', '.'};
  // 14 single bytes, so picks run from 0 to 16: 14 gives a backslash where allowed, and 15 and 16
  // give two-byte characters, as does 14 when a backslash is not allowed.
  constexpr int kSingle = sizeof kBytes;
  std::uniform_int_distribution<int> length(1, 6);
  std::uniform_int_distribution<int> pick(0, kSingle + 2);
  std::uniform_int_distribution<int> lead(0x81, 0xFE);
  // The range takes in 5C, 5D and both cases of the ASCII letters, so a rule applied to single
  // bytes would damage or merge names.
  std::uniform_int_distribution<int> trail(0x40, 0xFE);
  std::string name;
  // Counts characters, not bytes: 1 to 6 of them make 1 to 12 bytes, and a name is never empty.
  for (int n = length(random); n > 0; --n) {
    int i = pick(random);
    if (i < kSingle) {
      name += kBytes[i];
    } else if (i == kSingle && allowBackslash) {
      name += '\\';
    } else {
      name += static_cast<char>(lead(random));
      name += static_cast<char>(trail(random));
    }
  }
  return name;
}

TEST_F(RegistryTest, RandomNamesAndValuesReadBackAsWritten) {
  // The fixed seed repeats the same names on each run, so a failure can be looked into.
  std::mt19937 random(7);
  // Keeps the last value for each place: when a key and name come up twice, the later write is the
  // one expected.
  std::map<std::pair<std::string, std::string>, std::string> written;
  for (int i = 0; i < 200; ++i) {
    // A backslash inside a part would add a level, so the parts do without; value names and values
    // may hold one.
    std::string key = RandomName(random, false) + "\\" + RandomName(random, false);
    // Each tenth value goes to the key's default value, so that one is mixed in among the odd
    // names.
    std::string name = i % 10 == 0 ? std::string() : RandomName(random, true);
    // The NUL is made with a count, because appending the literal "\0" would add nothing. It
    // checks that values are kept by length.
    std::string value = RandomName(random, true) + std::string(1, '\0') + RandomName(random, true);
    ASSERT_EQ(registry::WriteString(kUser, key, name, value), registry::kSuccess);
    written[{key, name}] = value;
  }
  // Reading starts only after all the writes, so damage done to an earlier entry by a later write
  // is caught too.
  for (const auto& [where, value] : written) {
    SCOPED_TRACE(::testing::PrintToString(where));
    EXPECT_TRUE(registry::KeyExists(kUser, where.first));
    EXPECT_EQ(StringAt(kUser, where.first, where.second), value);
  }
}

TEST_F(RegistryTest, WritesHoldingALineBreakAreRefusedAndChangeNothing) {
  ASSERT_EQ(registry::WriteString(kMachine, "k", "v", "kept"), registry::kSuccess);
  // The raw bytes are kept because a read through the registry calls could miss an extra line in
  // the file.
  std::string before = testing_support::ReadFileBytes(machineFile_);
  // Written as it stands, this value would add a key named evil with a value x of its own.
  EXPECT_EQ(registry::WriteString(kMachine, "k", "v", "a\r\n[evil]\r\nx=sz:y"), registry::kInvalidParameter);
  EXPECT_EQ(registry::WriteString(kMachine, "k", "v\n", "x"), registry::kInvalidParameter);
  EXPECT_EQ(registry::WriteString(kMachine, "k\r", "v", "x"), registry::kInvalidParameter);
  EXPECT_EQ(registry::WriteDword(kMachine, "k\n", "v", 1), registry::kInvalidParameter);
  // The parent k exists and only the new part is bad, so the whole path has to be checked before
  // anything is added.
  EXPECT_EQ(registry::CreateKey(kMachine, "k\\new\nline"), registry::kInvalidParameter);
  EXPECT_EQ(testing_support::ReadFileBytes(machineFile_), before);
  EXPECT_EQ(StringAt(kMachine, "k", "v"), "kept");
}

TEST_F(RegistryTest, HivesAreTextFilesInTheirPlaces) {
  ASSERT_EQ(registry::WriteString(kMachine, kUninstall, "DisplayName", "Kestro 3.0"), registry::kSuccess);
  ASSERT_EQ(registry::WriteDword(kMachine, kUninstall, "setlnk", 1), registry::kSuccess);
  ASSERT_EQ(registry::WriteString(kMachine, kUninstall, "", "d"), registry::kSuccess);
  ASSERT_EQ(registry::CreateKey(kUser, "Software"), registry::kSuccess);

  std::string machine = testing_support::ReadFileBytes(machineFile_);
  // Each ancestor has a header line of its own, parents first. The leading CR LF ties the header
  // to the start of a line, which also means that some line precedes the first key.
  EXPECT_NE(machine.find("\r\n[SOFTWARE]\r\n[SOFTWARE\\Microsoft]\r\n"), std::string::npos) << machine;
  // A value line is name, "=", type, ":" and data, in the order of writing; the default value
  // takes "@" as its name.
  EXPECT_NE(machine.find("\r\n[SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kestro2.30]\r\n"
                         "DisplayName=sz:Kestro 3.0\r\nsetlnk=dword:1\r\n@=sz:d\r\n"),
            std::string::npos)
      << machine;
  EXPECT_NE(testing_support::ReadFileBytes(userFile_).find("\r\n[Software]\r\n"), std::string::npos);

  struct stat st {};
  ASSERT_EQ(::stat(machineFile_.c_str(), &st), 0);
  // Only the permission bits are compared: the owner may read and write, group and others nothing.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((userDir_ + "/registry").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "the user's registry folder is the user's alone";
  // Counts the whole folder, so a leftover of any name beside HKLM.reg would make it two.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(machineRoot_),
                          std::filesystem::directory_iterator()), 1)
      << "no temporary file is left behind";
}

TEST_F(RegistryTest, CreateKeyAddsEveryMissingKeyAndSubkeysListChildrenInCreationOrder) {
  // Creates A as well as b, since a missing parent is added along with its child.
  ASSERT_EQ(registry::CreateKey(kMachine, "A\\b"), registry::kSuccess);
  ASSERT_EQ(registry::CreateKey(kMachine, "A\\a"), registry::kSuccess);
  // Finds A under its other spelling and adds C and d below it, without making a second key "a".
  ASSERT_EQ(registry::CreateKey(kMachine, "a\\C\\d"), registry::kSuccess);
  ASSERT_EQ(registry::CreateKey(kMachine, "a\\B"), registry::kSuccess) << "exists already, with other case";
  // A write creates its missing keys just as CreateKey does, which is why Z is listed below.
  ASSERT_EQ(registry::WriteString(kMachine, "Z\\y", "v", "x"), registry::kSuccess);

  for (const char* key : {"A", "a", "A\\b", "A\\C", "A\\c\\D", "Z", "z\\Y"}) {
    EXPECT_TRUE(registry::KeyExists(kMachine, key)) << key;
  }
  // d lies under A\C, so a search by the last part alone would wrongly find it here.
  EXPECT_FALSE(registry::KeyExists(kMachine, "A\\d"));
  EXPECT_FALSE(registry::KeyExists(kUser, "A")) << "the other hive";
  // Creation order, not alphabetical, with each key spelt as it was first created. The later
  // request for B added nothing.
  EXPECT_EQ(registry::Subkeys(kMachine, "a"), (std::vector<std::string>{"b", "a", "C"}));
  EXPECT_EQ(registry::Subkeys(kMachine, ""), (std::vector<std::string>{"A", "Z"}));
  EXPECT_EQ(registry::Subkeys(kMachine, "A\\C"), std::vector<std::string>{"d"});
  EXPECT_TRUE(registry::Subkeys(kMachine, "A\\b").empty());
  EXPECT_TRUE(registry::Subkeys(kMachine, "missing").empty());
  std::string value;
  EXPECT_EQ(registry::ReadString(kMachine, "A\\C", "d", value), registry::kNotFound) << "a key is not a value";
}

TEST_F(RegistryTest, DeleteValueRemovesOneValue) {
  ASSERT_EQ(registry::WriteString(kMachine, "k", "a", "1"), registry::kSuccess);
  ASSERT_EQ(registry::WriteDword(kMachine, "k", "b", 2), registry::kSuccess);
  ASSERT_EQ(registry::WriteString(kMachine, "k", "", "3"), registry::kSuccess);
  EXPECT_EQ(registry::DeleteValue(kMachine, "K", "A"), registry::kSuccess);
  // The second delete finds nothing, which shows that the first removed the value instead of
  // emptying it.
  EXPECT_EQ(registry::DeleteValue(kMachine, "k", "a"), registry::kNotFound);
  EXPECT_EQ(registry::DeleteValue(kMachine, "missing", "b"), registry::kNotFound);
  EXPECT_EQ(StringAt(kMachine, "k", "a"), std::nullopt);
  std::uint32_t number = 0;
  // The neighbour of another type must survive the removal.
  EXPECT_EQ(registry::ReadDword(kMachine, "k", "b", number), registry::kSuccess);
  EXPECT_EQ(number, 2u);
  EXPECT_EQ(registry::DeleteValue(kMachine, "k", ""), registry::kSuccess);
  EXPECT_EQ(StringAt(kMachine, "k", ""), std::nullopt);
  EXPECT_TRUE(registry::KeyExists(kMachine, "k")) << "the key stays";
}

TEST_F(RegistryTest, AWriteReplacesAValueOfTheOtherType) {
  ASSERT_EQ(registry::WriteDword(kMachine, "k", "v", 5), registry::kSuccess);
  // The name differs in case from the first write, so this must replace the number and not add a
  // second value beside it.
  ASSERT_EQ(registry::WriteString(kMachine, "k", "V", "five"), registry::kSuccess);
  std::uint32_t number = 0;
  // kInvalidData says that a value is there but is no number; kNotFound would mean the name had
  // gone.
  EXPECT_EQ(registry::ReadDword(kMachine, "k", "v", number), registry::kInvalidData);
  EXPECT_EQ(StringAt(kMachine, "k", "v"), "five");
}

TEST_F(RegistryTest, AHiveThatCannotBeWrittenAnswersAccessDeniedAndStaysAsItWas) {
  ASSERT_EQ(registry::WriteString(kMachine, "k", "v", "kept"), registry::kSuccess);
  std::string before = testing_support::ReadFileBytes(machineFile_);
  // Only the file is made read-only and its folder stays writable, so a writer that replaces the
  // file by renaming another over it would succeed unless it looks at the mode.
  ASSERT_EQ(::chmod(machineFile_.c_str(), 0400), 0);
  EXPECT_EQ(registry::WriteString(kMachine, "k", "v", "changed"), registry::kAccessDenied);
  EXPECT_EQ(registry::WriteDword(kMachine, "k", "n", 1), registry::kAccessDenied);
  EXPECT_EQ(registry::CreateKey(kMachine, "k\\sub"), registry::kAccessDenied);
  // The value exists, so this refusal is about access; a missing value would answer kNotFound.
  EXPECT_EQ(registry::DeleteValue(kMachine, "k", "v"), registry::kAccessDenied);
  EXPECT_EQ(testing_support::ReadFileBytes(machineFile_), before);
  EXPECT_EQ(StringAt(kMachine, "k", "v"), "kept") << "a read-only hive still reads";

  // A registry root that cannot be a folder (a file stands in its way).
  std::ofstream(dir_.File("blocker")) << "x";
  // A path through a regular file cannot become a folder even for root. This setting overrides the
  // fixture's for the rest of the test.
  ScopedEnvironment blocked("KESTRO_REGISTRY_ROOT", dir_.File("blocker/registry"));
  EXPECT_EQ(registry::WriteString(kMachine, "k", "v", "x"), registry::kAccessDenied);
  EXPECT_EQ(registry::CreateKey(kMachine, "k"), registry::kAccessDenied);
}

TEST_F(RegistryTest, ThePlacesFollowTheEnvironmentOnEveryCall) {
  ASSERT_EQ(registry::WriteString(kUser, "k", "v", "first home"), registry::kSuccess);
  {
    // Within this block the same call must go to another file, so a path or content remembered
    // from the first write would be noticed.
    ScopedEnvironment elsewhere("KESTRO_USER_DIR", dir_.File("other"));
    EXPECT_EQ(StringAt(kUser, "k", "v"), std::nullopt);
    ASSERT_EQ(registry::WriteString(kUser, "k", "v", "second home"), registry::kSuccess);
    // The folder "other" did not exist; the write has to create it along with its registry folder.
    EXPECT_TRUE(std::filesystem::exists(dir_.path() / "other" / "registry" / "HKCU.reg"));
  }
  // The block has ended and the old place is back, with its value untouched by the write made
  // elsewhere.
  EXPECT_EQ(StringAt(kUser, "k", "v"), "first home");
}

TEST_F(RegistryTest, ConcurrentWritersInThreadsAndProcessesLoseNothing) {
  constexpr int kThreads = 6;
  constexpr int kProcesses = 2;
  constexpr int kValues = 30;
  // Each writer makes 60 changes: 15 strings and 15 numbers in its own key, and 30 numbers in one
  // key common to all. Results are not checked here, as the reads below find what is missing.
  auto writeValues = [](const std::string& writer) {
    for (int i = 0; i < kValues; ++i) {
      std::string key = "Writers\\" + writer;
      if (i % 2 == 0) {
        registry::WriteString(kMachine, key, "s" + std::to_string(i), std::to_string(i));
      } else {
        registry::WriteDword(kMachine, key, "d" + std::to_string(i), static_cast<std::uint32_t>(i));
      }
      // All writers add to this one key, with their name in front to keep the entries apart; here
      // one writer's save could wipe out another's.
      registry::WriteDword(kMachine, "Shared", writer + "_" + std::to_string(i), static_cast<std::uint32_t>(i));
    }
  };
  std::vector<std::string> writers = testing_support::RunConcurrentWriters(kThreads, kProcesses, writeValues);

  std::vector<std::string> listed = registry::Subkeys(kMachine, "Writers");
  // One subkey for each writer: a key created twice at the same moment would raise the count, and
  // a lost one would lower it.
  EXPECT_EQ(listed.size(), writers.size());
  for (const std::string& writer : writers) {
    for (int i = 0; i < kValues; ++i) {
      // Cleared in each round, so a number from the round before cannot pass for this one.
      std::uint32_t number = 0;
      if (i % 2 == 0) {
        ASSERT_EQ(StringAt(kMachine, "Writers\\" + writer, "s" + std::to_string(i)), std::to_string(i))
            << writer << " value " << i;
      } else {
        ASSERT_EQ(registry::ReadDword(kMachine, "Writers\\" + writer, "d" + std::to_string(i), number),
                  registry::kSuccess)
            << writer << " value " << i;
        EXPECT_EQ(number, static_cast<std::uint32_t>(i));
      }
      ASSERT_EQ(registry::ReadDword(kMachine, "Shared", writer + "_" + std::to_string(i), number),
                registry::kSuccess)
          << writer << " shared value " << i;
      EXPECT_EQ(number, static_cast<std::uint32_t>(i));
    }
  }
}

}  // namespace

namespace {

// A watcher reads a value again only when the hive's version moved: every write must move
// it, even one that leaves the file as long as before within one tick of the file clock.
TEST_F(RegistryTest, EveryWriteMovesTheHivesVersionAndNothingElseDoes) {
  // A hive without a file has the default version, so the first write can be noticed as well.
  EXPECT_EQ(registry::VersionOf(kMachine), registry::Version{}) << "no hive yet";
  ASSERT_EQ(registry::WriteString(kMachine, kUninstall, "open", "0"), registry::kSuccess);
  registry::Version last = registry::VersionOf(kMachine);
  EXPECT_NE(last, registry::Version{});
  for (int write = 1; write <= 50; ++write) {
    SCOPED_TRACE(write);
    // Odd rounds write 1 and even rounds 0: each write changes the content but not the file's
    // length, so size alone cannot give it away. Round 50 leaves "0", which is read back below.
    ASSERT_EQ(registry::WriteString(kMachine, kUninstall, "open", write % 2 ? "1" : "0"), registry::kSuccess);
    const registry::Version now = registry::VersionOf(kMachine);
    EXPECT_NE(now, last);
    // Each version is compared with the one just before it, which is the comparison a watcher
    // makes.
    last = now;
  }
  ASSERT_EQ(registry::WriteDword(kMachine, kUninstall, "n", 1), registry::kSuccess);
  EXPECT_NE(registry::VersionOf(kMachine), last);
  // Taken again after the number was written, as the starting point for the calls that must not
  // move it.
  last = registry::VersionOf(kMachine);

  // Reading, a delete that finds nothing, and the other hive leave it where it was.
  EXPECT_EQ(StringAt(kMachine, kUninstall, "open"), "0");
  EXPECT_TRUE(registry::KeyExists(kMachine, kUninstall));
  registry::Subkeys(kMachine, "SOFTWARE");
  EXPECT_EQ(registry::DeleteValue(kMachine, kUninstall, "missing"), registry::kNotFound);
  // The user's hive is a file of its own, so a write there must not wake those who watch the
  // machine's.
  ASSERT_EQ(registry::WriteString(kUser, "k", "v", "1"), registry::kSuccess);
  EXPECT_EQ(registry::VersionOf(kMachine), last);
  // A delete that does remove a value changes the hive, so unlike the one that found nothing it
  // moves the version.
  ASSERT_EQ(registry::DeleteValue(kMachine, kUninstall, "n"), registry::kSuccess);
  EXPECT_NE(registry::VersionOf(kMachine), last);
}

}  // namespace
