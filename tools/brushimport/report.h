// The report a person reads: one self-contained index.html beside the tip
// and texture pictures, one card per brush.
#pragma once

#include <string>
#include <vector>

#include "import_run.h"

// The page for `files`, whose planes were written as pictures in the same
// folder.  Nothing in it is fetched from anywhere: the style, the curve
// plots and the small script that marks each picture as loaded are inline.
std::string HtmlReport(const std::vector<FileOutcome>& files);

// `text` from a file, shown safely: control and invalid bytes made visible,
// then escaped for HTML text and attribute values.
std::string HtmlText(const std::string& text);
