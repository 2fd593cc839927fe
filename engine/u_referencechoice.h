// Which copy of alike files stays (the reference) and which may go: the
// roles of their folders and the profile's criteria rank two files, and the
// references of a scan are chosen from links a finder gives as they are
// needed. The result list ranks its entries by this order and makes the
// groups chosen here.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class TBWCVProfile;
class TBWExtensionOrder;
class TBWFile;

// A file with the role of its folder, as the choice of the file to keep sees it.
struct TBWRoledFile {
    const TBWFile* file;
    std::int32_t dirType;
};

// Above 0 when a is the better one to keep, below 0 when b is: the role
// ranks first, then the profile's criteria in order (S bigger, E earlier
// extension, D longer, B higher bitrate).
std::int64_t PriorityOrder(const TBWRoledFile& a, const TBWRoledFile& b, const TBWCVProfile& profile,
                           const TBWExtensionOrder& extensions);

// Finds the links of files while the references are chosen, so that a scan
// that links many files to many others never holds every link at once.
// Files are named by their number in Files().
class TBWLinkFinder {
public:
    // Whether a file may still be linked; once it may not, it never may again.
    using TOpen = std::function<bool(std::uint32_t file)>;

    // Every file that may have links, each once.
    virtual const std::vector<TBWFile*>& Files() const = 0;
    // For each of files (in the list's order), the open files linked to it,
    // in the order in which the walk over every pair links them; the files
    // named have their basic information read. Files not open then are
    // left out.
    virtual void LinksOf(std::span<const std::uint32_t> files, const TOpen& open,
                         std::vector<std::vector<std::uint32_t>>& links) = 0;
    // How many files LinksOf is best asked about at a time.
    virtual std::size_t Batch() const = 0;

protected:
    ~TBWLinkFinder() = default;
};

// The groups chosen among the files of a finder, by their numbers there.
struct TBWChosenGroups {
    // Every file, in identity order: the order of the list's entries.
    std::vector<std::uint32_t> identityOrder;
    // The role of each file's folder.
    std::vector<std::int32_t> roles;
    // Each group's reference, then its duplicates in the order they were
    // linked.
    std::vector<std::vector<std::uint32_t>> groups;
};

// The groups the links kept for every pair would be resolved into: the
// files of the reference folders first, each claiming its linked files
// outside them; then every file left, in identity order, becomes the
// reference of the files linked to it that are in no group yet, unless one
// of them is better. A file once in a group, and a file of a reference
// folder, is never claimed again, so links to them need not be found.
TBWChosenGroups ChooseReferences(TBWLinkFinder& finder, const TBWCVProfile& profile,
                                 const TBWExtensionOrder& extensions);
