// Builders for files embedded in preset XML: Base64 text and the resource
// element that carries it.
#pragma once

#include <string>

#include "fixtures.h"

namespace fixtures {

// Standard Base64 with "=" padding, no line breaks.
std::string Base64(const Bytes& bytes);

// <resource type="TYPE" filename="NAME" md5sum="0"><![CDATA[base64]]></resource>
std::string EmbeddedResource(const std::string& type, const std::string& file_name, const Bytes& bytes);

}  // namespace fixtures
