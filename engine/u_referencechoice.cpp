#include "engine/u_referencechoice.h"

#include <algorithm>
#include <iterator>
#include <numeric>
#include <unordered_map>
#include <utility>

#include "engine/u_cvprofile.h"
#include "engine/u_extensionorder.h"
#include "model/u_bwfs.h"
#include "model/u_bwfsmp3.h"

namespace {

// The most files whose links are asked for at a time.
constexpr std::size_t kMostAsked = 1024;

std::int64_t FileValue(const TBWFile* file, TBWKey key)
{
    return file ? file->KeyInt(key) : 0;
}

std::string ExtensionOf(const TBWFile* file)
{
    return file ? file->ExtensionKey() : std::string();
}

// The places of files in identity order, as the list orders its entries;
// files mostly come in that order already.
std::vector<std::uint32_t> IdentityOrder(const std::vector<TBWFile*>& files)
{
    std::vector<std::pair<bool, std::uint64_t>> identities(files.size());
    for (std::size_t i = 0; i < files.size(); ++i)
        identities[i] = {files[i] != nullptr, files[i] ? files[i]->Serial() : 0};
    std::vector<std::uint32_t> order(files.size());
    std::iota(order.begin(), order.end(), 0u);
    if (!std::is_sorted(identities.begin(), identities.end()))
        std::sort(order.begin(), order.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return identities[a] < identities[b]; });
    return order;
}

// The role of each file's folder, looked up once per folder: the files of
// a folder mostly follow each other.
std::vector<std::int32_t> RolesOf(const std::vector<TBWFile*>& files, const TBWCVProfile& profile)
{
    std::vector<std::int32_t> roles(files.size());
    std::unordered_map<const TBWDirectory*, std::int32_t> roleOf;
    const TBWDirectory* directory = nullptr;
    std::int32_t role = dtPriority3;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (i == 0 || files[i]->Directory() != directory) {
            directory = files[i]->Directory();
            const auto [known, added] = roleOf.try_emplace(directory, dtPriority3);
            if (added)
                known->second = profile.GetDirPriority(files[i]->DirPath());
            role = known->second;
        }
        roles[i] = role;
    }
    return roles;
}

// The turns of the files, each becoming the reference of its links to the
// files in no group yet.
class TTurns {
public:
    TTurns(TBWLinkFinder& finder, const TBWCVProfile& profile, const TBWExtensionOrder& extensions,
           TBWChosenGroups& chosen)
        : finder_(finder), profile_(profile), extensions_(extensions), chosen_(chosen),
          grouped_(finder.Files().size())
    {
    }

    // A file never claimed: those of the reference folders.
    void SetGrouped(std::uint32_t file) { grouped_[file] = true; }
    // For each of turns (in the list's order) not yet grouped (unless it is
    // a reference folder's), its links to the files not yet grouped; it
    // becomes their reference, when mustBeBest only if none of them is
    // better.
    void Take(const std::vector<std::uint32_t>& turns, bool mustBeBest);

private:
    TBWRoledFile Roled(std::uint32_t file) const { return {finder_.Files()[file], chosen_.roles[file]}; }
    std::int64_t Order(std::uint32_t a, std::uint32_t b) const
    {
        return PriorityOrder(Roled(a), Roled(b), profile_, extensions_);
    }

    TBWLinkFinder& finder_;
    const TBWCVProfile& profile_;
    const TBWExtensionOrder& extensions_;
    TBWChosenGroups& chosen_;
    std::vector<bool> grouped_;
};

void TTurns::Take(const std::vector<std::uint32_t>& turns, bool mustBeBest)
{
    const TBWLinkFinder::TOpen open = [this](std::uint32_t file) { return !grouped_[file]; };
    std::vector<std::uint32_t> asked, links;
    std::vector<std::vector<std::uint32_t>> found;
    // The links of the next files are found together: more of them while
    // few are grouped before their turn, whose links were found for nothing.
    const std::size_t fewest = std::max<std::size_t>(finder_.Batch(), 1);
    std::size_t batch = fewest;
    for (std::size_t next = 0; next < turns.size();) {
        asked.clear();
        for (; next < turns.size() && asked.size() < batch; ++next)
            if (!mustBeBest || !grouped_[turns[next]])
                asked.push_back(turns[next]);
        found.assign(asked.size(), {});
        finder_.LinksOf(asked, open, found);
        std::size_t groupedBefore = 0;
        for (std::size_t i = 0; i < asked.size(); ++i) {
            const std::uint32_t file = asked[i];
            if (mustBeBest && grouped_[file]) {
                ++groupedBefore;
                continue;
            }
            links.clear();
            std::copy_if(found[i].begin(), found[i].end(), std::back_inserter(links), open);
            if (links.empty())
                continue;
            if (mustBeBest) {
                // Among equals the first linked is the best.
                std::uint32_t best = links.front();
                for (std::uint32_t linked : links)
                    if (Order(best, linked) < 0)
                        best = linked;
                if (Order(file, best) < 0)
                    continue;
            }
            std::vector<std::uint32_t>& group = chosen_.groups.emplace_back(1, file);
            group.insert(group.end(), links.begin(), links.end());
            for (std::uint32_t member : group)
                grouped_[member] = true;
        }
        batch = groupedBefore * 8 <= asked.size() ? std::min(2 * batch, std::max(fewest, kMostAsked))
                                                 : std::max(batch / 2, fewest);
    }
}

}  // namespace

std::int64_t PriorityOrder(const TBWRoledFile& a, const TBWRoledFile& b, const TBWCVProfile& profile,
                           const TBWExtensionOrder& extensions)
{
    std::int64_t result = DirTypeRank(a.dirType) - DirTypeRank(b.dirType);
    for (const char criterion : profile.PriorityList()) {
        if (result != 0)
            break;
        switch (criterion) {
        case 'B': result = FileValue(a.file, fkBitrate) - FileValue(b.file, fkBitrate); break;
        case 'D': result = FileValue(a.file, fkDuration) - FileValue(b.file, fkDuration); break;
        case 'E': result = extensions.Rank(ExtensionOf(b.file)) - extensions.Rank(ExtensionOf(a.file)); break;
        case 'S': result = FileValue(a.file, fkSize) - FileValue(b.file, fkSize); break;
        }
    }
    return result;
}

TBWChosenGroups ChooseReferences(TBWLinkFinder& finder, const TBWCVProfile& profile,
                                 const TBWExtensionOrder& extensions)
{
    const std::vector<TBWFile*>& files = finder.Files();
    TBWChosenGroups chosen{IdentityOrder(files), RolesOf(files, profile), {}};
    TTurns turns(finder, profile, extensions, chosen);
    std::vector<std::uint32_t> references, others;
    for (std::uint32_t file : chosen.identityOrder)
        (chosen.roles[file] == dtReference ? references : others).push_back(file);
    for (std::uint32_t file : references)
        turns.SetGrouped(file);
    turns.Take(references, false);
    turns.Take(others, true);
    return chosen;
}
