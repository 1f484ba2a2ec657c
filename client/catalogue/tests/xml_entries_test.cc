#include "xml_entries.h"

#include <gtest/gtest.h>

namespace {

using catalogue::NestingWithin;

TEST(NestingWithinTest, CountsOnlyWhatRapidXmlDescendsInto) {
  struct Case {
    std::string document;
    int limit;
    bool within;
  };
  const Case cases[] = {
      {"<a><b><c>x</c></b></a>", 3, true},
      {"<a><b><c>x</c></b></a>", 2, false},
      {"<a><b/><b/><b/></a>", 1, true},                   // empty elements add no level
      {"<a x='>' y=\"/>\"><b>1</b></a>", 2, true},        // '>' inside quotes ends no tag
      {"<a x='>' y=\"/>\"><b>1</b></a>", 1, false},
      {"<a><!-- <b><c><d> --></a>", 1, true},             // comments hold no elements
      {"<a><![CDATA[<b><c><d>]]></a>", 1, true},
      {"<?xml version='1.0'?><?pi <b><c>?><a/>", 0, true},
      {"<!DOCTYPE a [<!ENTITY x '<b><c>'>]><a/>", 0, true},
      {"<!unknown <b> <a>x</a>", 1, true},                // skipped to its '>'
      {"</x><a><b><c></c></b></a>", 5, false},            // a closing tag with nothing open
      {"<a><b><c", 2, true},                              // an unclosed tag opens nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    EXPECT_EQ(NestingWithin(c.document, c.limit), c.within);
  }
}

TEST(ReadXmlEntriesTest, RefusesDeepNestingBeforeRapidXmlDescendsIntoIt) {
  std::string deep;
  for (int i = 0; i < 200000; ++i) deep += "<a>";
  EXPECT_EQ(catalogue::ReadXmlEntries(deep), std::nullopt);
  std::string atLimit;
  for (int i = 0; i < catalogue::kMaxNesting; ++i) atLimit += "<a>";
  for (int i = 0; i < catalogue::kMaxNesting; ++i) atLimit += "</a>";
  EXPECT_TRUE(catalogue::ReadXmlEntries(atLimit).has_value());
}

TEST(ReadXmlEntriesTest, GivesEntriesAndTheirElementFieldsInDocumentOrder) {
  auto entries = catalogue::ReadXmlEntries(
      "<?xml version=\"1.0\"?><!-- c --><root>text<e><b>2</b>skip<a>1&amp;&#x41;</a><c/></e><e/></root>");
  ASSERT_TRUE(entries.has_value());
  ASSERT_EQ(entries->size(), 2u);
  EXPECT_EQ((*entries)[0], (catalogue::XmlEntry{{"b", "2"}, {"a", "1&A"}, {"c", ""}}));
  EXPECT_TRUE((*entries)[1].empty());
}

}  // namespace
