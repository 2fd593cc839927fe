#include "base/platform/u_volumelabel.h"

#include <blkid/blkid.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The label of the one file system libblkid finds on the open device.
std::string LabelOn(int device)
{
    const blkid_probe probe = blkid_new_probe();
    if (!probe)
        return {};
    const char* label = nullptr;
    std::size_t length = 0;
    const bool found = blkid_probe_set_device(probe, device, 0, 0) == 0 &&
                       blkid_probe_enable_superblocks(probe, 1) == 0 &&
                       blkid_probe_set_superblocks_flags(probe, BLKID_SUBLKS_LABEL) == 0 &&
                       blkid_do_safeprobe(probe) == 0 &&
                       blkid_probe_lookup_value(probe, "LABEL", &label, &length) == 0 && label;
    std::string text = found ? std::string(label) : std::string();
    blkid_free_probe(probe);
    return text;
}

}  // namespace

std::string ReadVolumeLabel(const std::string& device)
{
    // Non-blocking: a drive that lost its medium answers at once.
    const int opened = ::open(device.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (opened < 0)
        return {};
    std::string label = LabelOn(opened);
    ::close(opened);
    return label;
}
