#include "common/xml_nesting.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(XmlNestingWithin, CountsOnlyWhatRapidXmlDescendsInto) {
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
    EXPECT_EQ(common::XmlNestingWithin(c.document, c.limit), c.within);
  }
}

}  // namespace
