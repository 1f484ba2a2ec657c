// A scan that bounds how deep RapidXML will descend into a document before it is given the
// text: the parser recurses once per element level, so a hostile document could exhaust the
// stack. The scan follows the parser's own reading with its default flags (what ends a name,
// an attribute value, a comment; that a text ends at its first zero byte; where it gives up),
// so no spelling can make the two disagree on where elements start and end.
#pragma once

#include <string_view>

namespace common {

// The level of the deepest element RapidXML reaches in `document` (1 for a root without
// child elements, 0 for none), empty elements included; comments, CDATA, processing
// instructions and declarations hold no elements. The scan stops where the parser would
// stop on a malformed text, and as soon as it passes `limit`, answering limit + 1.
int XmlElementDepth(std::string_view document, int limit);

// True when no element of `document` lies deeper than `limit`.
bool XmlNestingWithin(std::string_view document, int limit);

}  // namespace common
