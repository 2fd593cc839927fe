// How a scan runs: threads and shortcuts. None of them changes what a scan
// finds; tests and benchmarks set them to prove that, the program leaves
// them as they are.
#pragma once

#include <cstddef>
#include <cstdint>

struct TBWScanTuning {
    // Threads that score word groups; 0 for one per processor.
    unsigned MatchThreads = 0;
    // Files from which the words of a scan are prepared and filed on
    // MatchThreads threads; fewer are on one, which spares the memory each
    // thread takes.
    std::size_t ManyFiles = 1 << 16;
    // MatchThreads for ManyFiles files and more, else one.
    unsigned ThreadsForFiles(std::size_t files) const { return files < ManyFiles ? 1 : MatchThreads; }
    // Meetings of files through their words (every pair of files sharing a
    // word, or having similar words) from which the links are found on
    // MatchThreads threads; fewer are found on one: threads cost more to
    // start than they save on a scan by content, whose files share their
    // word with one or two others.
    std::uint64_t ManyMeetings = 1 << 16;
    // Pairs of a batch of the walk over every pair that are scored on
    // MatchThreads threads; fewer are scored on one, sooner than threads
    // start.
    std::uint64_t ManyPairs = 4096;
    // MatchThreads for ManyPairs pairs and more, else one.
    unsigned ThreadsForPairs(std::uint64_t pairs) const { return pairs < ManyPairs ? 1 : MatchThreads; }
    // Files whose sizes, durations and bitrates, which the choice of the
    // copy that stays compares, are read on MatchThreads threads; fewer are
    // read on one, sooner than threads start.
    std::size_t ManyInfoReads = 16;
    // MatchThreads for ManyInfoReads files and more, else one.
    unsigned ThreadsForInfoReads(std::size_t files) const { return files < ManyInfoReads ? 1 : MatchThreads; }
    // Entries a thread takes at a time where the result list reads its
    // files on every processor (to order them, to write the result file):
    // the results of a scan of a million names hold some hundred thousand
    // entries, and a short list is read by the calling thread alone, which
    // spares a thread its memory. The list outlives the scan and its
    // tuning, so this one is the same for every scan.
    static constexpr std::size_t ResultEntriesPerThread = 8192;
    // Threads that list folders ahead of the walk that fills the pool; 0 for
    // one per processor, 1 for none (the walk lists each folder itself).
    unsigned ListingThreads = 0;
    // Threads that read tags, sizes and digests ahead of need; 0 for
    // DefaultReadThreads(): one per processor, more while reads wait for a
    // disk.
    unsigned ReadThreads = 0;
    // Whether a file whose size in KB no other file shares is left without
    // a digest when comparing by content.
    bool SkipLoneSizes = true;
    // Whether, when comparing by content, a file whose window starts unlike
    // that of every other file of its size in KB is left without a digest,
    // and a window equal byte for byte to one digested takes its digest.
    bool SkipDistinctStarts = true;
    // Whether only the pairs that can reach the minimum relevance are scored
    // (where the profile lets their words tell); without, the plain walk
    // over every pair that shares a word scores them all.
    bool FilterCandidates = true;
    // Whether the plain walk drops pairs that certainly score 0 before
    // scoring them.
    bool DropHopelessPairs = true;
};
