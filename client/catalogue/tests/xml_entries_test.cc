/*
 * Exercises ReadXmlEntries at its nesting limit and on one small document that mixes comments,
 * loose text, entities and empty elements.
 */
#include "xml_entries.h"

#include <gtest/gtest.h>

namespace {

TEST(ReadXmlEntriesTest, RefusesDeepNestingBeforeRapidXmlDescendsIntoIt) {
  std::string deep;
  // Unclosed tags would fail to parse anyway; the depth matters because a recursive descent this
  // deep could exhaust the stack before any error came back.
  for (int i = 0; i < 200000; ++i) deep += "<a>";
  EXPECT_EQ(catalogue::ReadXmlEntries(deep), std::nullopt);
  std::string atLimit;
  for (int i = 0; i < catalogue::kMaxNesting; ++i) atLimit += "<a>";
  // Exactly kMaxNesting levels still pass: the limit is inclusive.
  for (int i = 0; i < catalogue::kMaxNesting; ++i) atLimit += "</a>";
  EXPECT_TRUE(catalogue::ReadXmlEntries(atLimit).has_value());
}

TEST(ReadXmlEntriesTest, GivesEntriesAndTheirElementFieldsInDocumentOrder) {
  auto entries = catalogue::ReadXmlEntries(
      "<?xml version=\"1.0\"?><!-- c --><root>text<e><b>2</b>skip<a>1&amp;&#x41;</a><c/></e><e/></root>");
  ASSERT_TRUE(entries.has_value());
  ASSERT_EQ(entries->size(), 2u);
  // The loose "text" and "skip" vanish, and `<c/>` keeps its place with an empty value.
  EXPECT_EQ((*entries)[0], (catalogue::XmlEntry{{"b", "2"}, {"a", "1&A"}, {"c", ""}}));
  EXPECT_TRUE((*entries)[1].empty());
}

}  // namespace
