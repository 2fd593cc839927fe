// The files of each word that may still be linked, for the look-ups of the
// link search. A file settles for good once its turn has passed or it was
// grouped; in a big scan most files settle early, and the lists of frequent
// words would otherwise be walked past them again at every turn, which makes
// the search grow with the square of the files. A list that a look-up found
// mostly settled is cut down to its open files before the next look-ups.
// An entry is a file's number, or holds it as its member file.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <type_traits>
#include <vector>

template <class Entry>
class TBWOpenLists {
public:
    // lists: per word its files, in any order kept; size() and [word] read.
    template <class Lists>
    explicit TBWOpenLists(const Lists& lists);

    std::size_t size() const { return ends_.size(); }
    std::span<const Entry> operator[](std::uint32_t word) const
    {
        return {files_.data() + starts_[word], files_.data() + ends_[word]};
    }

    // Puts each list in the order less gives.
    template <class Less>
    void SortEach(const Less& less)
    {
        for (std::size_t word = 0; word < starts_.size(); ++word)
            std::sort(files_.begin() + static_cast<std::ptrdiff_t>(starts_[word]),
                      files_.begin() + static_cast<std::ptrdiff_t>(ends_[word]), less);
    }

    // Calls visit(entry) for the first count entries of word whose file
    // settled does not call settled; safe on several threads at once,
    // between two DropSettled.
    template <class Settled, class Visit>
    void ForEachOpen(std::uint32_t word, std::size_t count, const Settled& settled, const Visit& visit) const
    {
        std::size_t skipped = 0;
        for (const Entry& entry : (*this)[word].first(count)) {
            if (settled(FileOf(entry)))
                ++skipped;
            else
                visit(entry);
        }
        if (2 * skipped > count)
            MarkStale(word);
    }

    // On one thread, while no look-up runs: drops the settled files from
    // the lists found mostly settled since the last call. settled must name
    // only files settled for good.
    template <class Settled>
    void DropSettled(const Settled& settled);

private:
    static std::uint32_t FileOf(const Entry& entry)
    {
        if constexpr (std::is_integral_v<Entry>)
            return entry;
        else
            return entry.file;
    }

    void MarkStale(std::uint32_t word) const
    {
        if (stale_[word].exchange(true, std::memory_order_relaxed))
            return;
        const std::lock_guard lock(staleMutex_);
        staleWords_.push_back(word);
    }

    std::vector<Entry> files_;
    std::vector<std::size_t> starts_;
    std::vector<std::size_t> ends_;
    std::unique_ptr<std::atomic<bool>[]> stale_;
    mutable std::mutex staleMutex_;
    mutable std::vector<std::uint32_t> staleWords_;
};

template <class Entry>
template <class Lists>
TBWOpenLists<Entry>::TBWOpenLists(const Lists& lists)
    : starts_(lists.size()), ends_(lists.size()), stale_(std::make_unique<std::atomic<bool>[]>(lists.size()))
{
    for (std::uint32_t word = 0; word < lists.size(); ++word) {
        starts_[word] = files_.size();
        files_.insert(files_.end(), lists[word].begin(), lists[word].end());
        ends_[word] = files_.size();
    }
}

template <class Entry>
template <class Settled>
void TBWOpenLists<Entry>::DropSettled(const Settled& settled)
{
    for (std::uint32_t word : staleWords_) {
        Entry* const begin = files_.data() + starts_[word];
        Entry* const end = files_.data() + ends_[word];
        const auto settledEntry = [&](const Entry& entry) { return settled(FileOf(entry)); };
        ends_[word] = static_cast<std::size_t>(std::remove_if(begin, end, settledEntry) - files_.data());
        stale_[word].store(false, std::memory_order_relaxed);
    }
    staleWords_.clear();
}

using TBWOpenFileLists = TBWOpenLists<std::uint32_t>;
