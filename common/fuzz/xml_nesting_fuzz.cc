// The nesting scan against the parser it guards: wherever RapidXML builds a tree from a text
// the scan let through, the tree is exactly as deep as the scan said. A scan that misreads a
// tag shows here with a few bytes, long before a deep document could exhaust the stack.
#include <rapidxml/rapidxml.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "common/xml_nesting.h"

namespace {

constexpr int kLimit = 64;

// The element depth of the tree, walked without recursion.
int TreeDepth(rapidxml::xml_node<>& document) {
  int deepest = 0;
  std::vector<std::pair<rapidxml::xml_node<>*, int>> pending{{&document, 0}};
  while (!pending.empty()) {
    auto [node, depth] = pending.back();
    pending.pop_back();
    if (node->type() == rapidxml::node_element && depth > deepest) deepest = depth;
    for (auto* child = node->first_node(); child != nullptr; child = child->next_sibling()) {
      if (child->type() == rapidxml::node_element) pending.emplace_back(child, depth + 1);
    }
  }
  return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  int depth = common::XmlElementDepth(text, kLimit);
  if (depth < 0 || depth > kLimit + 1) std::abort();
  if (depth > kLimit) return 0;
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  rapidxml::xml_document<> document;
  try {
    document.parse<rapidxml::parse_default>(buffer.data());
  } catch (const rapidxml::parse_error&) {
    return 0;
  }
  if (TreeDepth(document) != depth) std::abort();
  return 0;
}
