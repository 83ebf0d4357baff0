// Every imported file and brush as one JSON document, for scripts and for
// comparing two imports.
#pragma once

#include <string>
#include <vector>

#include "import_run.h"

// The document, indented, ending with a line feed.  Text that is not valid
// UTF-8 (names, notes, messages, paths) has its bad bytes replaced by
// U+FFFD, so writing never fails.
std::string JsonReport(const std::vector<FileOutcome>& files);
