// The kit's threads: nested use, failures inside its tasks, the decodes it makes ahead of need,
// and libjpeg's C frames, which no C++ exception may cross.
#include <sys/wait.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <new>
#include <stdexcept>
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "KitChild.h"
#include "KitFixtures.h"
#include "platform/kit/KitCodes.h"
#include "platform/kit/KitColor.h"
#include "platform/kit/KitFile.h"
#include "platform/kit/KitThreads.h"
#include "support/Bounded.h"
#include "support/TempDir.h"

using namespace kittest;
using kit::KIT_SUCCESS;

namespace {

// Threads of this process.
int ThreadCount() {
    return int(std::distance(std::filesystem::directory_iterator("/proc/self/task"), {}));
}

// Large enough that the kit spreads its rows over its threads.
kit::KitBitmap Large() { return Make(800, 800, Photo); }

}  // namespace

// A pixel operation that itself uses the kit's threads runs to the end instead of waiting for
// threads that wait for it.
TEST(KitThreads, NestedUseDoesNotWaitOnItself) {
    kit::KitBitmap outer = Large();
    kit::KitBitmap grey = Make(700, 700, [](int x, int) { return Bgr{uint8_t(x), uint8_t(x), uint8_t(x)}; });
    std::atomic<int> rows{0}, greyAnswers{0};
    auto op = std::make_shared<const kit::RowOperation>([&](uint8_t*, int) {
        greyAnswers += kit::IsGrayScaleBitmap(grey) == 1;  // only reads, on the kit's threads
        ++rows;
    });
    int rc = 0;
    ASSERT_TRUE(testsupport::ReturnsWithin(std::chrono::minutes(2), [&] { rc = kit::ApplyRowOperation(outer, op); }));
    EXPECT_EQ(rc, KIT_SUCCESS);
    EXPECT_EQ(rows.load(), 800);
    EXPECT_EQ(greyAnswers.load(), 800);
}

// What a task of the kit's threads throws becomes the kit's code; the process goes on.
TEST(KitThreads, AFailureInsideATaskIsAKitCode) {
    struct Case {
        const char* what;
        std::function<void()> fail;
        int code;
    };
    const Case cases[] = {
        {"out of memory", [] { throw std::bad_alloc(); }, kit::KIT_ERR_NO_MEMORY},
        {"anything else", [] { throw std::runtime_error("broken"); }, kit::KIT_ERR_FAILURE},
    };
    for (const Case& c : cases) {
        kit::KitBitmap bmp = Large();
        std::atomic<int> calls{0};
        auto op = std::make_shared<const kit::RowOperation>([&](uint8_t*, int) {
            if (++calls % 97 == 0) c.fail();
        });
        EXPECT_EQ(kit::ApplyRowOperation(bmp, op), c.code) << c.what;
        auto background = kit::StartBackground([&]() -> int {
            c.fail();
            return KIT_SUCCESS;
        });
        EXPECT_EQ(background->Wait(), c.code) << c.what;
    }
}

// Work ahead of need runs on the kit's threads, however much of it there is, and gives its
// result to whoever waits; a task cancelled before it started never runs.
TEST(KitThreads, BackgroundTasksRunWithinThePool) {
    kit::KitBitmap warm = Large();
    ASSERT_EQ(kit::FillBitmap(warm, 0), KIT_SUCCESS);  // the pool is up
    const int threads = ThreadCount();
    std::atomic<int> ran{0}, mostAtOnce{0}, now{0};
    std::vector<std::shared_ptr<kit::BackgroundTask>> tasks;
    for (int i = 0; i < 64; ++i)
        tasks.push_back(kit::StartBackground([&, i] {
            const int running = ++now;
            for (int seen = mostAtOnce; running > seen && !mostAtOnce.compare_exchange_weak(seen, running);) {
            }
            EXPECT_LE(ThreadCount(), threads);
            ++ran;
            --now;
            return i;
        }));
    for (int i = 0; i < 64; ++i) EXPECT_EQ(tasks[size_t(i)]->Wait(), i);
    EXPECT_EQ(ran.load(), 64);
    EXPECT_LE(mostAtOnce.load(), kit::WorkerCount());
    EXPECT_LE(ThreadCount(), threads);

    // Cancelled: either it never runs and answers KIT_ERR_FAILURE, or it had started and is
    // waited for.
    std::atomic<bool> cancelledRan{false};
    auto cancelled = kit::StartBackground([&] {
        cancelledRan = true;
        return KIT_SUCCESS;
    });
    cancelled->Cancel();
    EXPECT_EQ(cancelled->Wait(), cancelledRan ? KIT_SUCCESS : kit::KIT_ERR_FAILURE);
}

// A large JPEG is decoded ahead of need at several sizes: on the kit's threads, never on
// threads of their own.
TEST(KitThreads, DecodesAheadOfNeedStayWithinThePool) {
    testsupport::TempDir dir;
    const std::string file = dir.file("large.jpg");
    {
        kit::KitBitmap src = Make(2400, 1800, Photo);
        WriteJpeg(file, src);
    }
    kit::KitBitmap warm = Large();
    ASSERT_EQ(kit::FillBitmap(warm, 0), KIT_SUCCESS);  // the pool is up
    const int threads = ThreadCount();
    std::vector<kit::KitBitmap> pictures(8);
    for (kit::KitBitmap& picture : pictures) {
        ASSERT_EQ(kit::LoadBitmap(file, picture, 24), KIT_SUCCESS);
        EXPECT_LE(ThreadCount(), threads);
    }
    for (kit::KitBitmap& picture : pictures) {
        ASSERT_EQ(kit::Realize(picture, 600, 450), KIT_SUCCESS);
        EXPECT_EQ(picture.Width, 600);
    }
    EXPECT_LE(ThreadCount(), threads);
}

// Memory that runs out while libjpeg writes a JPEG ends the encode with the kit's code: the
// failure is turned into libjpeg's own error instead of an exception through its C frames.
TEST(KitThreads, MemoryRunningOutInsideLibjpegIsAKitCode) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer reserves its own address space: no limit on it applies";
#endif
    const int status = RunChild({"encode-under-memory-limit", "4"});
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: another code, 4: an exception left the kit";
}

// Pieces of serial work run one after another in the order added while the caller goes on;
// after a failure the pieces still waiting are dropped and Finish reports the failure once.
TEST(KitThreads, SerialWorkRunsInOrderAndStopsAtAFailure) {
    kit::SerialWork work;
    EXPECT_EQ(work.Finish(), KIT_SUCCESS);  // nothing added
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    for (int i = 0; i < 200; ++i)
        work.Add([&, i] {
            if (running.fetch_add(1) != 0) overlapped = true;
            kit::KitBitmap b = Make(120, 40, Photo);  // a little work of the kit's own
            kit::ChangeIntContSatu(b, 10, 10, 10);
            order.push_back(i);
            running.fetch_sub(1);
            return KIT_SUCCESS;
        });
    EXPECT_EQ(work.Finish(), KIT_SUCCESS);
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(order[size_t(i)], i);
    EXPECT_FALSE(overlapped);

    struct Case {
        const char* name;
        std::function<int()> failing;
        int code;
    };
    const Case cases[] = {
        {"a kit code", [] { return kit::KIT_ERR_FILE_WRITE; }, kit::KIT_ERR_FILE_WRITE},
        {"bad_alloc", []() -> int { throw std::bad_alloc(); }, kit::KIT_ERR_NO_MEMORY},
        {"anything else", []() -> int { throw std::runtime_error("x"); }, kit::KIT_ERR_FAILURE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> ran;
        work.Add([&] { ran.push_back(1); return KIT_SUCCESS; });
        work.Add(c.failing);
        for (int i = 2; i < 6; ++i) work.Add([&, i] { ran.push_back(i); return KIT_SUCCESS; });
        EXPECT_EQ(work.Finish(), c.code);
        EXPECT_EQ(ran, std::vector<int>{1});
        // Ready again, with the failure reported once.
        work.Add([&] { ran.push_back(7); return KIT_SUCCESS; });
        EXPECT_EQ(work.Finish(), KIT_SUCCESS);
        EXPECT_EQ(ran, (std::vector<int>{1, 7}));
    }
}

// Short jobs one after another while no background task waits: a helper woken for a job that
// the caller finishes meanwhile goes back to sleep instead of taking a task that is not there.
// The moment is narrow: the kit's test seam holds every woken helper until the caller has taken
// every chunk, so each wake-up meets it.
TEST(KitThreads, HelpersWokenForAFinishedJobTakeNoTask) {
    kit::HoldWokenHelpers(true);
    std::atomic<long long> items{0};
    const auto body = [&](int begin, int end) { items += end - begin; };
    constexpr int kJobs = 100'000;
    for (int i = 0; i < kJobs; ++i) ASSERT_EQ(kit::ParallelFor(2, body, 200'000), KIT_SUCCESS);
    kit::HoldWokenHelpers(false);
    EXPECT_EQ(items.load(), 2LL * kJobs);
    // Work ahead of need still runs afterwards.
    EXPECT_EQ(kit::StartBackground([] { return 7; })->Wait(), 7);
}
