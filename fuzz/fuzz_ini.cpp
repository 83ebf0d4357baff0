// ParseIni, then both mappings over the document: a SAI 1 tool inside a
// SAI installation, and a SAI 2 scatter brush with its tip beside it.
#include "common/import_limits.h"
#include "fuzz_support.h"
#include "sai_tree.h"
#include "toolparam_import/sai/ini_reader.h"
#include "toolparam_import/sai/sai_mapping.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmo;
    static const fixtures::SaiTree tree;
    const IniDocument document = ParseIni({data, size});
    fuzz::Require(document.entries.size() <= kMaxIniEntries, "more INI entries than the cap");
    for (const IniEntry& entry : document.entries) {
        for (char c : entry.key) fuzz::Require(c < 'A' || c > 'Z', "an INI key not lower-cased");
    }

    WorkAllowance work;
    ImportedBrush tool;
    ResetBrushParams(tool.params);
    MapToolParam(work, document, tree.Path("toolnrm/input.ini"), tree.root(), tool);
    fuzz::CheckBrush(tool);

    ImportedBrush scatter;
    ResetBrushParams(scatter.params);
    MapScatterParameters(work, document, tree.Path("scatter/leaf.ini"), scatter);
    fuzz::CheckBrush(scatter);
    return 0;
}
