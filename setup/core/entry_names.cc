#include <string>

#include "setup/extract_archive.h"

namespace setup {

bool IsSafeEntryName(std::string_view name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
  if (name.size() >= 2 && name[1] == ':') return false;  // "C:x" names a drive, not a folder here
  // Folders are split at every '\' and '/' byte, also at a two-byte character's trail byte:
  // that can only cut a name into more parts than the host sees, so a ".." the host would
  // follow is always found here.
  std::size_t start = 0;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size() && static_cast<unsigned char>(name[i]) < 0x20) return false;
    if (i == name.size() || name[i] == '/' || name[i] == '\\') {
      if (name.substr(start, i - start) == "..") return false;
      start = i + 1;
    }
  }
  return true;
}

std::string DescribeExtractResult(const ExtractResult& result) {
  switch (result.status) {
    case ExtractStatus::Done:
      return {};
    case ExtractStatus::ArchiveUnreadable:
      return "安装包已损坏或不存在";
    case ExtractStatus::TargetUnwritable:
      return "无法创建安装目录";
    case ExtractStatus::EntryRefused:
      return "安装包含有不安全的文件：" + result.entry;
    case ExtractStatus::EntryCorrupt:
      return "安装包文件已损坏：" + result.entry;
    case ExtractStatus::FileUnwritable:
      return "无法写入文件：" + result.entry;
    case ExtractStatus::EntryUnreadable:
      return "安装包读取失败：" + result.entry;
  }
  return {};
}

}  // namespace setup
