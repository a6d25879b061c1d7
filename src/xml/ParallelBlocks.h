#pragma once

#include <cstddef>
#include <functional>

// The cores this process may run on, which a container or taskset may limit
// below what the machine has.
int AvailableCores();

// Calls run(block, begin, end) for consecutive ranges that together cover
// [0, count), each at least `minimumBlock` long but the last, on up to
// `maximumThreads` threads (the calling one among them), and returns when all
// are done. Blocks are numbered from 0 in order; the number of blocks is
// BlockCount(count, minimumBlock, maximumThreads). An exception thrown by any
// block (std::bad_alloc) is passed on to the caller once all have finished.
using RunBlock = std::function<void(size_t block, size_t begin, size_t end)>;
size_t BlockCount(size_t count, size_t minimumBlock, int maximumThreads);
void RunInBlocks(size_t count, size_t minimumBlock, int maximumThreads, const RunBlock& run);
