// The job beside the phases: it runs once, what it owns is let go when it has
// run, what ended it is thrown again by finish(), and a scope left early
// still waits for it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "error.h"
#include "side_job.h"

namespace {

TEST(SideJob, RunsOnceAndLetsGoOfWhatItOwns) {
    auto owned = std::make_shared<int>(7);
    std::weak_ptr<int> seen = owned;
    std::atomic<int> runs{0};
    std::thread::id ran_on;
    SideJob job;
    job.start([&runs, &ran_on, held = std::move(owned)] {
        ran_on = std::this_thread::get_id();
        runs += *held;
    });
    job.finish();
    EXPECT_EQ(runs, 7);
    EXPECT_NE(ran_on, std::this_thread::get_id());
    EXPECT_TRUE(seen.expired());
    job.finish();  // once finished, finishing again waits for nothing
    EXPECT_EQ(runs, 7);
}

TEST(SideJob, FinishThrowsWhatEndedTheJob) {
    SideJob job;
    job.start([] { throw run_ended{2}; });
    try {
        job.finish();
        FAIL() << "finish returned";
    } catch (const run_ended &e) {
        EXPECT_EQ(e.status, 2);
    }
    EXPECT_NO_THROW(job.finish());
}

// A run that ends by a diagnostic of its own leaves the scope of the job
// while it still runs: the destructor waits for it, and drops its failure.
TEST(SideJob, LeavingTheScopeWaitsForTheJob) {
    std::atomic<bool> done{false};
    try {
        SideJob job;
        job.start([&done] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            done = true;
            throw run_ended{1};
        });
        throw run_ended{2};
    } catch (const run_ended &e) {
        EXPECT_EQ(e.status, 2);
        EXPECT_TRUE(done);
    }
}

}  // namespace
