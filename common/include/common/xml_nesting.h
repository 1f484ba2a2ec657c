// A scan that bounds how deep RapidXML will descend into a document before it is given the
// text: the parser recurses once per element level, so a hostile document could exhaust the
// stack.
#pragma once

#include <string_view>

namespace common {

// True when no element of `document` lies deeper than `limit`, counting as RapidXML
// does (comments, CDATA, processing instructions and declarations hold no elements). A
// closing tag with nothing open also gives false: RapidXML refuses such a text anyway.
bool XmlNestingWithin(std::string_view document, int limit);

}  // namespace common
