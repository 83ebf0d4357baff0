// Every allocation of a paintop import refused in turn: each run ends in
// success or in the memory failure, and gives back all it took.
#include <gtest/gtest.h>

#include "allocation_sweep.h"
#include "hostile_fixtures.h"

namespace {

TEST(AllocationFailure, PaintopImportsSurviveEveryRefusal) {
    fixtures::TempDir dir;
    for (const hostile::Fixture& fixture : hostile::PaintopFixtures()) {
        const std::string path = dir.Write(fixture.name, fixture.bytes);
        const tracker::SweepResult result = tracker::SweepAllocationFailures(path);
        EXPECT_GT(result.runs, 0u) << fixture.name << ": the import allocated nothing";
        for (const std::string& fault : result.faults) ADD_FAILURE() << fixture.name << ": " << fault;
        std::printf("%-20s %llu refusals survived\n", fixture.name.c_str(), (unsigned long long)result.runs);
    }
}

}  // namespace
