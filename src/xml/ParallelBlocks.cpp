/*
 * Splits a range into consecutive blocks and runs them on short-lived threads plus the calling
 * one. The number of blocks is the smallest of the cores, the caller's limit and what the minimum
 * length allows. Exceptions are held per block and rethrown only after the threads are joined.
 */
#include "ParallelBlocks.h"

#include <QThread>

#ifdef Q_OS_LINUX
#include <sched.h>
#endif

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

int AvailableCores()
{
#ifdef Q_OS_LINUX
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof(cores), &cores) == 0)
        return CPU_COUNT(&cores);
#endif
    return QThread::idealThreadCount();
}

size_t BlockCount(size_t count, size_t minimumBlock, int maximumThreads)
{
    const size_t threads = size_t(std::max(1, std::min(AvailableCores(), maximumThreads)));
    const size_t byLength = std::max<size_t>(1, count / std::max<size_t>(1, minimumBlock));
    // At least 1, so a count of 0 still gives one call, with an empty range.
    return std::min(threads, byLength);
}

void RunInBlocks(size_t count, size_t minimumBlock, int maximumThreads, const RunBlock& run)
{
    const size_t blocks = BlockCount(count, minimumBlock, maximumThreads);
    // The last block takes the remainder: 10 items in 3 blocks give [0,3), [3,6) and [6,10).
    const auto begin = [&](size_t block) { return count / blocks * block; };
    const auto end = [&](size_t block) { return block + 1 == blocks ? count : begin(block + 1); };
    if (blocks == 1) {
        run(0, 0, count);
        return;
    }
    std::vector<std::exception_ptr> failures(blocks);
    const auto guarded = [&](size_t block) {
        try {
            run(block, begin(block), end(block));
        } catch (...) {
            failures[block] = std::current_exception();
        }
    };
    std::vector<std::thread> workers;
    workers.reserve(blocks - 1);
    try {
        for (size_t block = 1; block < blocks; ++block)
            workers.emplace_back(guarded, block);
    } catch (...) {
        // No thread to be had: the blocks without one run here.
        for (size_t block = workers.size() + 1; block < blocks; ++block)
            guarded(block);
    }
    guarded(0);
    // Joined before anything is rethrown: destroying a joinable std::thread ends the program.
    for (std::thread& worker : workers)
        worker.join();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}
