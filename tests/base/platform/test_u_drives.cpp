/*
 * Tests drive listing against a fake system tree made of sysfs block devices, label links, a mount
 * table and device images. Each test builds a TFakeSystem and writes only the pieces it needs. It
 * then compares ListDrives or ListUserDrives on PlatformSources() with an expected list of root,
 * kind, label and device. The image builders lay out just the bytes a label reader looks for, so
 * labels can come from devices when no link names them. One test mounts a real volume and skips
 * where mounting is not possible.
 */
#include "base/platform/u_drives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>

#include "tests/support/fake_system.h"
#include "tests/support/mounted_volume.h"

namespace {

// A USB stick whose disk sysfs marks removable, a home partition that is not.
void WriteBlockDevices(const TFakeSystem& system)
{
    // The partition's folder has no removable flag of its own, so the dkRemovable expected for the
    // stick must come from the disk folder above it. The home link points at a disk marked 0.
    system.WriteFile("sys/devices/usb1/block/fakestick/removable", "1\n");
    system.MakeFolder("sys/devices/usb1/block/fakestick/fakestick1");
    system.MakeLink("sys/dev/block/8:17", "../../devices/usb1/block/fakestick/fakestick1");
    system.WriteFile("sys/devices/pci0/block/fakehome/removable", "0\n");
    system.MakeLink("sys/dev/block/8:2", "../../devices/pci0/block/fakehome");
}

void WriteLabels(const TFakeSystem& system)
{
    // Link names carry escapes, as "Home\x20Data" comes back as "Home Data". UNMOUNTED's device
    // appears in no mount line, so its label must show up nowhere.
    system.MakeLink("by-label/ROOT", "../../fakeroot");
    system.MakeLink("by-label/Home\\x20Data", "../../fakehome");
    system.MakeLink("by-label/STICK", "../../fakestick1");
    system.MakeLink("by-label/AUDIO_CD", "../../sr0");
    system.MakeLink("by-label/UNMOUNTED", "../../fakeother");
}

TEST(Drives, ListsRootThenVolumesWithKindsAndLabelsLeavingOutSystemMounts)
{
    TFakeSystem system;
    WriteBlockDevices(system);
    WriteLabels(system);
    // The proc, cgroup2, per-user tmpfs, /dev/shm, /boot/efi and fuse mounts are all absent from
    // the expected list, while /tmp stays. /mnt/data is mounted twice: the later device replaces
    // the earlier one at the earlier place in the list. "My\040Disc" is unescaped to a space.
    system.WriteMountTable(
        TFakeSystem::MountLine("0:5", "/proc", "proc", "proc") +
        TFakeSystem::MountLine("0:26", "/sys/fs/cgroup", "cgroup2", "cgroup2") +
        TFakeSystem::MountLine("0:27", "/run/user/1000", "tmpfs", "tmpfs") +
        TFakeSystem::MountLine("0:28", "/dev/shm", "tmpfs", "tmpfs") +
        TFakeSystem::MountLine("8:5", "/boot/efi", "vfat", "/dev/fakeboot") +
        TFakeSystem::MountLine("0:29", "/srv/gvfs", "fuse.gvfsd-fuse", "gvfsd-fuse") +
        TFakeSystem::MountLine("8:2", "/home", "ext4", "/dev/fakehome") +
        TFakeSystem::MountLine("8:17", "/run/media/ann/STICK", "vfat", "/dev/fakestick1") +
        TFakeSystem::MountLine("11:0", "/media/ann/CD", "iso9660", "/dev/sr0") +
        TFakeSystem::MountLine("11:1", "/media/ann/DVD", "udf", "/dev/fakedvd") +
        TFakeSystem::MountLine("11:2", "/media/ann/DATA", "vfat", "/dev/sr1") +
        TFakeSystem::MountLine("0:50", "/mnt/nas", "nfs4", "nas:/export") +
        TFakeSystem::MountLine("0:51", "/mnt/share", "cifs", "//server/music") +
        TFakeSystem::MountLine("0:30", "/tmp", "tmpfs", "tmpfs") +
        TFakeSystem::MountLine("8:3", "/mnt/data", "ext4", "/dev/fakeold") +
        TFakeSystem::MountLine("8:33", "/media/ann/My\\040Disc", "vfat", "/dev/fakedisc") +
        TFakeSystem::MountLine("8:4", "/mnt/data", "ext4", "/dev/fakenew"));

    // Root comes first though no mount line names it. sr devices and the udf and iso9660 types
    // count as optical, the sysfs flag makes the stick removable, nfs4 and cifs are remote, tmpfs
    // is a RAM disk and the rest are fixed. Only drives with a label link carry a label.
    const std::vector<TBWDrive> expected = {
        {"/", dkFixed, "ROOT", "/dev/fakeroot"},
        {"/home/", dkFixed, "Home Data", "/dev/fakehome"},
        {"/run/media/ann/STICK/", dkRemovable, "STICK", "/dev/fakestick1"},
        {"/media/ann/CD/", dkOptical, "AUDIO_CD", "/dev/sr0"},
        {"/media/ann/DVD/", dkOptical, "", "/dev/fakedvd"},
        {"/media/ann/DATA/", dkOptical, "", "/dev/sr1"},
        {"/mnt/nas/", dkRemote, "", "nas:/export"},
        {"/mnt/share/", dkRemote, "", "//server/music"},
        {"/tmp/", dkRamDisk, "", "tmpfs"},
        {"/mnt/data/", dkFixed, "", "/dev/fakenew"},
        {"/media/ann/My Disc/", dkFixed, "", "/dev/fakedisc"},
    };
    EXPECT_EQ(ListDrives(PlatformSources()), expected);
}

TEST(Drives, TheUserIsShownRootHomeAndTheVolumesOfTheMediaPlacesOnly)
{
    TFakeSystem system;
    system.SetEnvironment("HOME", "/home/ann");
    WriteLabels(system);
    // No sysfs devices are written here, so the stick is expected as dkFixed. /tmp is expected
    // nowhere in the user's list.
    system.WriteMountTable(
        TFakeSystem::MountLine("8:2", "/home", "ext4", "/dev/fakehome") +
        TFakeSystem::MountLine("8:17", "/run/media/ann/STICK", "vfat", "/dev/fakestick1") +
        TFakeSystem::MountLine("11:0", "/media/ann/CD", "iso9660", "/dev/sr0") +
        TFakeSystem::MountLine("0:50", "/mnt/nas", "nfs4", "nas:/export") +
        TFakeSystem::MountLine("0:30", "/tmp", "tmpfs", "tmpfs") +
        // A container's and a sandbox's own mounts: bind mounts of
        // subfolders, RAM disks, devices mounted outside the media places.
        TFakeSystem::MountLine("8:2", "/mnt/music", "ext4", "/dev/fakehome", "/ann/Music") +
        TFakeSystem::MountLine("8:1", "/etc/hosts", "ext4", "/dev/fakeroot", "/containers/hosts") +
        TFakeSystem::MountLine("0:31", "/mnt/sandbox", "tmpfs", "tmpfs") +
        TFakeSystem::MountLine("0:32", "/opt/tools", "overlay", "overlay") +
        TFakeSystem::MountLine("8:6", "/srv/data", "ext4", "/dev/fakesrv"));
    const std::vector<TBWDrive> expected = {
        {"/", dkFixed, "ROOT", "/dev/fakeroot"},
        {"/home/", dkFixed, "Home Data", "/dev/fakehome"},
        {"/run/media/ann/STICK/", dkFixed, "STICK", "/dev/fakestick1"},
        {"/media/ann/CD/", dkOptical, "AUDIO_CD", "/dev/sr0"},
        {"/mnt/nas/", dkRemote, "", "nas:/export"},
    };
    EXPECT_EQ(ListUserDrives(PlatformSources()), expected);
}

TEST(Drives, AHomeOnTheRootFileSystemAddsNothing)
{
    TFakeSystem system;
    system.SetEnvironment("HOME", "/home/ann");
    // With HOME on the root file system nothing is added for it, and /srv, outside the media
    // places, is dropped.
    system.WriteMountTable(TFakeSystem::MountLine("8:6", "/srv", "ext4", "/dev/fakesrv"));
    const std::vector<TBWDrive> expected = {{"/", dkFixed, "", "/dev/fakeroot"}};
    EXPECT_EQ(ListUserDrives(PlatformSources()), expected);
}

// The first blocks of a file system with its signature and label at their places.
std::string FileSystemImage(std::size_t signatureAt, const std::string& signature, std::size_t labelAt,
                            const std::string& label)
{
    // 40 KiB of zeros covers the furthest offset used, the ISO label ending at 32840. Every offset
    // passed in must stay inside it, since replace throws past the end.
    std::string image(40 * 1024, '\0');
    image.replace(signatureAt, signature.size(), signature);
    image.replace(labelAt, label.size(), label);
    return image;
}

std::string IsoImage(const std::string& label)
{
    // The literal is split so the hex escape ends before "C", itself a hex digit. Labels must fit
    // in 32 bytes and are padded with spaces.
    return FileSystemImage(32768, std::string("\x01" "CD001", 6), 32768 + 40, label + std::string(32 - label.size(), ' '));
}

std::string ExtImage(const std::string& label)
{
    // The label is written unpadded; the rest of its field stays zero.
    return FileSystemImage(1024 + 56, "\x53\xEF", 1024 + 120, label);
}

// A FAT32 of 80 sectors of 512 bytes, 32 reserved, two FATs of one sector;
// the label is the volume entry of its root folder (cluster 2), where
// mkfs.fat puts it; without one, the boot sector says "NO NAME".
std::string FatImage(const std::string& label)
{
    std::string image = FileSystemImage(82, "FAT32   ", 71, "NO NAME    ");
    // Writes value little-endian over the given number of bytes, so 512 in two bytes becomes 0x00
    // then 0x02.
    const auto put = [&image](std::size_t at, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            image[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    image.replace(0, 11, "\xEB\x58\x90MSWIN4.1");
    put(11, 512, 2);        // bytes per sector
    image[13] = 1;          // sectors per cluster
    put(14, 32, 2);         // reserved sectors
    image[16] = 2;          // FATs
    image[21] = '\xF8';     // fixed medium
    put(32, 80, 4);         // sectors
    put(36, 1, 4);          // sectors per FAT
    put(44, 2, 4);          // root folder's cluster
    image[66] = 0x29;       // extended boot signature
    image.replace(510, 2, "\x55\xAA");
    if (!label.empty()) {
        // 32 reserved sectors plus two one-sector FATs put the first data sector, cluster 2, at 34
        // × 512 = 17408.
        const std::size_t root = (32 + 2) * 512;
        image.replace(root, 11, label + std::string(11 - label.size(), ' '));
        image[root + 11] = 0x08;  // volume label
    }
    return image;
}

// Without udev's label links a medium's or an image's label is read from
// its device; a fixed disk is never read, and a device that is no file
// system, or cannot be read, gives no label.
TEST(Drives, AMediumOrImageUnnamedByTheLinksGivesTheLabelOfItsFileSystem)
{
    TFakeSystem system;
    // sr1 holds text where the label would be but no signature, so it must give no label. sr9 has
    // no file at all.
    system.WriteFile("dev/sr0", IsoImage("ROCK_CD1"));
    system.WriteFile("dev/sr1", FileSystemImage(32768, "garbage", 32768 + 40, "NOT_A_LABEL"));
    system.WriteFile("dev/fakestick1", FatImage("MY STICK"));
    system.WriteFile("dev/fakecard1", FatImage(""));
    system.WriteFile("dev/loop3", ExtImage("Été_CD4"));
    // The home device holds a labelled ext image but is a fixed disk, so it must never be read.
    system.WriteFile("dev/fakehome", ExtImage("home"));
    system.WriteFile("sys/devices/usb1/block/fakestick/removable", "1\n");
    // Both the stick's and the card's device numbers resolve to the removable disk, so both are
    // read as removable media.
    system.MakeLink("sys/dev/block/8:17", "../../devices/usb1/block/fakestick");
    system.MakeLink("sys/dev/block/8:33", "../../devices/usb1/block/fakestick");
    system.WriteMountTable(TFakeSystem::MountLine("11:0", "/media/ann/CD1", "iso9660", "/dev/sr0") +
                           TFakeSystem::MountLine("11:1", "/media/ann/CD2", "iso9660", "/dev/sr1") +
                           TFakeSystem::MountLine("11:2", "/media/ann/CD3", "iso9660", "/dev/sr9") +
                           TFakeSystem::MountLine("8:17", "/media/ann/STICK", "vfat", "/dev/fakestick1") +
                           TFakeSystem::MountLine("8:33", "/media/ann/CARD", "vfat", "/dev/fakecard1") +
                           TFakeSystem::MountLine("7:3", "/mnt/cdrom1", "ext4", "/dev/loop3") +
                           TFakeSystem::MountLine("8:2", "/mnt/home", "ext4", "/dev/fakehome"));
    std::map<std::string, std::string> labels;
    for (const TBWDrive& drive : ListDrives(PlatformSources()))
        labels[drive.root] = drive.label;
    EXPECT_EQ(labels["/media/ann/CD1/"], "ROCK_CD1");
    EXPECT_EQ(labels["/media/ann/CD2/"], "");
    EXPECT_EQ(labels["/media/ann/CD3/"], "");
    EXPECT_EQ(labels["/media/ann/STICK/"], "MY STICK");
    // The card's FAT has no volume entry, and the boot sector's "NO NAME" is not taken for a
    // label.
    EXPECT_EQ(labels["/media/ann/CARD/"], "");
    // The loop device counts as an image, and its label keeps its accented UTF-8 bytes.
    EXPECT_EQ(labels["/mnt/cdrom1/"], "Été_CD4");
    EXPECT_EQ(labels["/mnt/home/"], "");
}

// A labelled file system mounted from an image, as a disc made for a test:
// the drive carries its label whether or not udev's label links are there.
TEST(Drives, AMountedFileSystemIsNamedByItsLabel)
{
    // The second label has a non-ASCII letter, so it must come through in UTF-8. GTEST_SKIP
    // returns from the test, so a failed first mount skips both labels.
    for (const std::string label : {"ROCK_CD1", "M\u00fasica_CD2"}) {
        const TMountedVolume volume(label);
        if (!volume.Mounted())
            GTEST_SKIP() << volume.Why();
        const std::vector<TBWDrive> drives = ListDrives(PlatformSources());
        const auto mounted = std::find_if(drives.begin(), drives.end(),
                                          [&](const TBWDrive& drive) { return drive.root == volume.Path() + "/"; });
        ASSERT_NE(mounted, drives.end());
        EXPECT_EQ(mounted->label, label);
    }
}

TEST(Drives, ACaptionIsTheMountPointWithTheLabelWhenThereIsOne)
{
    // Without a label the caption is the root alone; with one, the label follows after a space in
    // square brackets.
    EXPECT_EQ(DriveCaption({"/", dkFixed, "", ""}), "/");
    EXPECT_EQ(DriveCaption({"/media/ann/STICK/", dkRemovable, "STICK", ""}), "/media/ann/STICK/ [STICK]");
}

TEST(Drives, RootIsListedEvenWithoutAMountTable)
{
    // An empty fake system has no mount table, yet root is still listed, with no label and no
    // device.
    TFakeSystem system;
    const std::vector<TBWDrive> expected = {{"/", dkFixed, "", ""}};
    EXPECT_EQ(ListDrives(PlatformSources()), expected);
}

}  // namespace
