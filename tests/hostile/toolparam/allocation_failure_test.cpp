// Every allocation of a toolparam import refused in turn, over a tool file
// in a SAI installation, a resource list and bare bitmaps: each run ends in
// success or in the memory failure, and gives back all it took.
#include <gtest/gtest.h>

#include "allocation_sweep.h"
#include "hostile_fixtures.h"
#include "sai_tree.h"

namespace {

class AllocationFailure : public testing::TestWithParam<bool> {};

// One refusal at a time, and every allocation refused from some point on.
INSTANTIATE_TEST_SUITE_P(OneOrAllAfter, AllocationFailure, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& param) { return param.param ? "Sticky" : "Single"; });

TEST_P(AllocationFailure, ToolparamImportsSurviveEveryRefusal) {
    const bool sticky = GetParam();
    const fixtures::SaiTree tools;
    const fixtures::SaiTree inputs;
    for (const hostile::Fixture& fixture : hostile::ToolparamFixtures()) {
        const bool in_tools =
            fixture.name == hostile::kToolparamPlaces[0] || fixture.name == hostile::kToolparamPlaces[1];
        const std::string path = (in_tools ? tools : inputs).Write(fixture.name, fixture.bytes);
        const tracker::SweepResult result = tracker::SweepAllocationFailures(path, sticky);
        EXPECT_GT(result.runs, 0u) << fixture.name << ": the import allocated nothing";
        for (const std::string& fault : result.faults) ADD_FAILURE() << fixture.name << ": " << fault;
        std::printf("%-20s %llu refusals survived\n", fixture.name.c_str(), (unsigned long long)result.runs);
    }
}

// Installations in other code pages: deciding the page reads the three
// lists and converts their names, a tool then reads its shape and texture.
TEST_P(AllocationFailure, InstallationsInEveryCodePageSurviveEveryRefusal) {
    const bool sticky = GetParam();
    for (fixtures::SaiLocale locale : fixtures::kAllSaiLocales) {
        const fixtures::CorpusInstallation install = fixtures::MakeCorpusInstallation(locale);
        fixtures::TempDir dir;
        for (const auto& [path, bytes] : install.files) dir.Write(path, bytes);
        for (const std::string relative : {"toolnrm/Brush.ini", "brushform.conf"}) {
            const std::string path = (dir.path() / relative).string();
            const tracker::SweepResult result = tracker::SweepAllocationFailures(path, sticky);
            EXPECT_GT(result.runs, 0u) << install.label << " " << relative << ": the import allocated nothing";
            for (const std::string& fault : result.faults)
                ADD_FAILURE() << install.label << " " << relative << ": " << fault;
        }
    }
}

}  // namespace
