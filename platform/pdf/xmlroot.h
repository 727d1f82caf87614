// The root element of an XML text, found without parsing the whole document: after an optional
// UTF-8 byte-order mark, white space, the XML declaration, comments, processing instructions and
// a document type declaration are skipped; the first element's name is the root. Invariants:
// 1. Only the first `limit` bytes are looked at; a prolog longer than that gives no root.
// 2. Anything that is not a well-formed start of an element gives an empty name.
#pragma once

#include <string>
#include <string_view>

namespace pdf {

// The root element's full name ("rsm:CrossIndustryInvoice"), empty when there is none.
std::string XmlRootName(std::string_view text, size_t limit = 65536);
// The part after the namespace prefix ("CrossIndustryInvoice").
std::string XmlLocalName(std::string_view name);
} // namespace pdf
