// Builders for the parts of preset XML that mappings read: settings with
// their name first, and embedded resources in Base64.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "fixtures.h"

namespace fixtures {

// Standard Base64 with "=" padding, no line breaks.
std::string Base64(const Bytes& bytes);

// <param name="KEY" type="string"><![CDATA[VALUE]]></param>, one per pair,
// each after a blank.  The name comes first, as the readings require.
std::string Params(const std::vector<std::pair<std::string, std::string>>& params);

// <resource type="TYPE" filename="NAME" md5sum="0"><![CDATA[base64]]></resource>
std::string EmbeddedResource(const std::string& type, const std::string& file_name, const Bytes& bytes);

// A whole preset text: <Preset name="NAME" paintopid="ENGINE">, the
// settings, `extra`, then </Preset>.  Empty name or engine leaves that
// attribute out.
std::string NamedPreset(const std::string& name, const std::string& engine,
                        const std::vector<std::pair<std::string, std::string>>& params, const std::string& extra = "");

}  // namespace fixtures
