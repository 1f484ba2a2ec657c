// kestro-pack FOLDER ARCHIVE [--exclude NAME]...
//
// Makes the product archive from the built installation folder: a standard deflate ZIP with
// every folder listed before what it holds, names in the ANSI code page, and each entry's
// POSIX mode and modification time. The archive is rewritten only when the folder's listing
// (names, sizes, times, modes) differs from the one it was made from, kept beside it as
// ARCHIVE.list, so an unchanged installation costs one walk of the folder. Names given with
// --exclude are left out at the top of the folder.
#include <minizip/zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ansi.h"
#include "platform/fs.h"

namespace {

namespace stdfs = std::filesystem;

struct Item {
  stdfs::path path;
  std::string name;  // relative, '/'-separated, UTF-8
  platform::fs::FileStatus st;
};

std::vector<Item> Walk(const stdfs::path& folder, const std::set<std::string>& excluded) {
  std::vector<Item> items;
  for (auto it = stdfs::recursive_directory_iterator(folder); it != stdfs::recursive_directory_iterator(); ++it) {
    std::string name = stdfs::relative(it->path(), folder).generic_string();
    if (it.depth() == 0 && excluded.count(name) != 0) {
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    Item item{it->path(), name, {}};
    std::optional<platform::fs::FileStatus> status = platform::fs::StatusOf(platform::ansi::FromUtf8(item.path.string()));
    if (!status || (!status->directory && !status->regular)) continue;
    item.st = *status;
    items.push_back(item);
  }
  // A folder sorts before everything inside it.
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.name < b.name; });
  return items;
}

std::string Listing(const std::vector<Item>& items) {
  std::ostringstream out;
  for (const Item& item : items) {
    out << item.name << '\t' << item.st.size << '\t' << item.st.modifiedSeconds << '.' << item.st.modifiedNanoseconds
        << '\t' << std::oct << item.st.hostMode << std::dec << '\n';
  }
  return out.str();
}

std::string ReadAll(const stdfs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool AddItem(zipFile zip, const Item& item) {
  zip_fileinfo info{};
  std::tm local{};
  time_t when = static_cast<time_t>(item.st.modifiedSeconds);
  localtime_r(&when, &local);
  info.tmz_date = {static_cast<uInt>(local.tm_sec), static_cast<uInt>(local.tm_min), static_cast<uInt>(local.tm_hour),
                   static_cast<uInt>(local.tm_mday), static_cast<uInt>(local.tm_mon),
                   static_cast<uInt>(local.tm_year + 1900)};
  bool folder = item.st.directory;
  // POSIX mode above, the system's attributes below: directory 0x10, read-only 0x01.
  info.external_fa = (static_cast<uLong>(item.st.hostMode & 0xFFFF) << 16) | (folder ? 0x10 : 0) |
                     (item.st.ownerWritable ? 0 : 0x01);
  std::string name = platform::ansi::FromUtf8(item.name) + (folder ? "/" : "");
  constexpr uLong kMadeOnPosix = (3 << 8) | 20;
  if (zipOpenNewFileInZip4_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, folder ? 0 : Z_DEFLATED,
                              folder ? 0 : Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0,
                              kMadeOnPosix, 0, 0) != ZIP_OK) {
    return false;
  }
  bool ok = true;
  if (!folder) {
    std::ifstream in(item.path, std::ios::binary);
    std::vector<char> buffer(1 << 20);
    while (ok && in) {
      in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      std::streamsize got = in.gcount();
      if (got > 0) ok = zipWriteInFileInZip(zip, buffer.data(), static_cast<unsigned>(got)) == ZIP_OK;
    }
    ok = ok && !in.bad();
  }
  return zipCloseFileInZip(zip) == ZIP_OK && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: kestro-pack FOLDER ARCHIVE [--exclude NAME]...\n");
    return 2;
  }
  stdfs::path folder = argv[1];
  stdfs::path archive = argv[2];
  std::set<std::string> excluded;
  for (int i = 3; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--exclude") == 0) excluded.insert(argv[i + 1]);
  }
  std::vector<Item> items = Walk(folder, excluded);
  std::string listing = Listing(items);
  stdfs::path listFile = archive.string() + ".list";
  if (stdfs::exists(archive) && ReadAll(listFile) == listing) return 0;

  stdfs::path temporary = archive.string() + ".new";
  zipFile zip = zipOpen64(temporary.c_str(), APPEND_STATUS_CREATE);
  if (zip == nullptr) {
    std::fprintf(stderr, "kestro-pack: cannot create %s\n", temporary.c_str());
    return 1;
  }
  for (const Item& item : items) {
    if (!AddItem(zip, item)) {
      std::fprintf(stderr, "kestro-pack: cannot add %s\n", item.path.c_str());
      zipClose(zip, nullptr);
      stdfs::remove(temporary);
      return 1;
    }
  }
  if (zipClose(zip, nullptr) != ZIP_OK) {
    stdfs::remove(temporary);
    return 1;
  }
  stdfs::rename(temporary, archive);
  std::ofstream(listFile, std::ios::binary) << listing;
  return 0;
}
