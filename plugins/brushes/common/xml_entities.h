// XML escapes in text taken from a file: a Krita preset's attribute values
// and a property list's strings.  Names shown to the user or matched
// against files are decoded before use.
#pragma once

#include <string>
#include <string_view>

namespace velmo {

// Decodes the five predefined entities (&amp; &lt; &gt; &quot; &apos;) and
// character references (&#65; &#x41;) to UTF-8.  A reference that is
// unknown, unterminated or names no XML character stays as written.
std::string DecodeXmlEntities(std::string_view text);

}  // namespace velmo
