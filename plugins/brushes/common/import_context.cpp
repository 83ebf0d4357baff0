#include "common/import_context.h"

#include <string>

namespace velmo {

void LogToHost(const ImportContext& context, std::string_view message) {
    if (context.host == nullptr || context.host->log == nullptr) return;
    const std::string text(message);  // NUL-terminated copy the host may read
    context.host->log(context.plugin_id, text.c_str());
}

}  // namespace velmo
