// Every allocation of a paintop import refused in turn: each run ends in
// success or in the memory failure, and gives back all it took.
#include <gtest/gtest.h>

#include "allocation_sweep.h"
#include "hostile_fixtures.h"

namespace {

class AllocationFailure : public testing::TestWithParam<bool> {};

// One refusal at a time, and every allocation refused from some point on.
INSTANTIATE_TEST_SUITE_P(OneOrAllAfter, AllocationFailure, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& param) { return param.param ? "Sticky" : "Single"; });

TEST_P(AllocationFailure, PaintopImportsSurviveEveryRefusal) {
    const bool sticky = GetParam();
    fixtures::TempDir dir;
    for (const hostile::Fixture& fixture : hostile::PaintopFixtures()) {
        const std::string path = dir.Write(fixture.name, fixture.bytes);
        const tracker::SweepResult result = tracker::SweepAllocationFailures(path, sticky);
        EXPECT_GT(result.runs, 0u) << fixture.name << ": the import allocated nothing";
        for (const std::string& fault : result.faults) ADD_FAILURE() << fixture.name << ": " << fault;
        std::printf("%-20s %llu refusals survived\n", fixture.name.c_str(), (unsigned long long)result.runs);
    }
}

}  // namespace
