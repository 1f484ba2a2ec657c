#include "common/xml_nesting.h"

#include <gtest/gtest.h>
#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// The element depth of the tree RapidXML builds from `document`; nothing when it refuses it.
std::optional<int> ParsedDepth(const std::string& document) {
  std::vector<char> buffer(document.begin(), document.end());
  buffer.push_back('\0');
  rapidxml::xml_document<> parsed;
  try {
    parsed.parse<rapidxml::parse_default>(buffer.data());
  } catch (const rapidxml::parse_error&) {
    return std::nullopt;
  }
  auto depth = [](auto& self, const rapidxml::xml_node<>& node) -> int {
    int below = 0;
    for (auto* child = node.first_node(); child != nullptr; child = child->next_sibling()) {
      if (child->type() == rapidxml::node_element) below = std::max(below, self(self, *child));
    }
    return node.type() == rapidxml::node_element ? below + 1 : below;
  };
  return depth(depth, parsed);
}

TEST(XmlElementDepth, ReadsTagsAsRapidXmlDoes) {
  struct Case {
    std::string document;
    int depth;
    bool parses;
  };
  const Case cases[] = {
      {"", 0, true},
      {"<a><b><c>x</c></b></a>", 3, true},
      {"<a><b/><b/><b/></a>", 2, true},                         // empty elements are a level
      {"<a x='>' y=\"/>\"><b>1</b></a>", 2, true},              // '>' inside quotes ends no tag
      {"<a><!-- <b><c><d> --></a>", 1, true},                   // comments hold no elements
      {"<a><!--><b/>--></a>", 1, true},                         // "<!-->" does not close itself
      {"<a><![CDATA[<b><c><d>]]></a>", 1, true},
      {"<?xml version='1.0'?><?pi <b><c>?><a/>", 1, true},
      {"<?xml?><a/>", 1, true},
      {"<!DOCTYPE a [<!ENTITY x '<b><c>'> [<d>]]><a/>", 1, true},
      {"<!DOCTYPEa><a/>", 1, true},                             // not a doctype: skipped to its '>'
      {"<!-x <b> <a>x</a>", 1, true},
      {"<a>&lt;b&gt;<b>&#x41;&amp;</b></a>", 2, true},
      {"<a></zzz><b/>", 1, true},                               // closing names are not checked
      {"\xEF\xBB\xBF<a><b/></a>", 2, true},
      {" \r\n\t<a/> <b><c/></b>", 2, true},
      {"<a>\t<b>text<c/>text</b >\n</a\t>", 3, true},
      // Quotes belong to names: these open elements, they do not start a value.
      {"<a\"><b><c/></b></a\">", 3, true},
      {"<a x\"='1'><b><c/></b></a>", 3, true},
      {"<a'b y='\"'><c/></a'b>", 2, true},
      // The parser gives up here; the scan stops with it.
      {"<a><b><c", 2, false},
      {"</x><a><b><c></c></b></a>", 0, false},
      {"<a><b x=1><c/></b></a>", 1, false},
      {"<a><b x='1><c/></b></a>", 1, false},
      {"<a><b / ><c/></b></a>", 1, false},
      {"<a>< b><c/></b></a>", 1, false},
      {"<a><?x <b>", 1, false},
      {"<a>text</a>text<b><c/></b>", 1, false},                  // text outside the root
      {std::string("<a><b>\0<c><d/></c></b></a>", 26), 2, false},  // the text ends at a zero byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    EXPECT_EQ(common::XmlElementDepth(c.document, 100), c.depth);
    // Where RapidXML builds a tree, its depth is the scan's.
    std::optional<int> parsed = ParsedDepth(c.document);
    EXPECT_EQ(parsed.has_value(), c.parses);
    if (parsed) {
      EXPECT_EQ(*parsed, c.depth);
    }
  }
}

TEST(XmlElementDepth, StopsPastTheLimit) {
  std::string deep;
  for (int i = 0; i < 1000; ++i) deep += "<a>";
  EXPECT_EQ(common::XmlElementDepth(deep, 10), 11);
  EXPECT_FALSE(common::XmlNestingWithin(deep, 999));
  EXPECT_TRUE(common::XmlNestingWithin(deep, 1000));
  EXPECT_TRUE(common::XmlNestingWithin("<a><b/></a>", 2));
  EXPECT_FALSE(common::XmlNestingWithin("<a><b/></a>", 1));
}

}  // namespace
