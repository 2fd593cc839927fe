#pragma once
// A file system of its own with a label, made in an image file and mounted
// through a loop device for a test, as a labelled disc is mounted: unmounted
// and removed when the test ends. Only root may mount; elsewhere (CI as a
// user, a container that may not mount) Mounted() is false, Why() says why,
// and the test skips.
#include <string>

class TMountedVolume {
public:
    explicit TMountedVolume(const std::string& label);
    ~TMountedVolume();
    TMountedVolume(const TMountedVolume&) = delete;
    TMountedVolume& operator=(const TMountedVolume&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Why() const { return why_; }
    // The mount point, without a trailing "/".
    const std::string& Path() const { return mountPoint_; }

private:
    std::string folder_;
    std::string image_;
    std::string mountPoint_;
    bool mounted_ = false;
    std::string why_;
};
