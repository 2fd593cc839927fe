/*
 * Queues a word for DropSettled once; exchange returns the old flag.
 */
#include "engine/matching/u_openfilelists.h"

void TBWOpenFileLists::MarkStale(std::uint32_t word) const
{
    if (stale_[word].exchange(true, std::memory_order_relaxed))
        return;
    const std::lock_guard lock(staleMutex_);
    staleWords_.push_back(word);
}
