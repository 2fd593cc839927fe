// The label a file system keeps in its own first blocks, for volumes that
// the label links of udev do not name (a system without udev, a disc
// mounted by hand). libblkid knows where every file system keeps it; only
// the few blocks that name the file system are read.
#pragma once

#include <string>

// The label of the file system on the device or image file; empty when the
// device cannot be read (no medium, no permission), holds no file system
// libblkid knows, or the file system has no label.
std::string ReadVolumeLabel(const std::string& device);
