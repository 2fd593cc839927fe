// Opens of files by way of their folder. The kernel walks every folder of a
// path at each open; a thread that reads many files of one folder after
// another (a scan's reading threads) keeps the folder open from its second
// file on and opens each file by its name in it, a walk of one step; files
// read in another order (by size, say) are opened by their paths, which
// costs no more than before. Only while the thread holds a
// TBWFolderOpens: a folder held open keeps its volume from being unmounted,
// so nothing keeps one once the reads are done.
#pragma once

#include <string>

class TBWFolderOpens {
public:
    // From now until it goes, OpenFile on this thread keeps the last folder
    // open. Scopes may nest; the outermost counts.
    TBWFolderOpens();
    ~TBWFolderOpens();
    TBWFolderOpens(const TBWFolderOpens&) = delete;
    TBWFolderOpens& operator=(const TBWFolderOpens&) = delete;

private:
    bool outermost_;
};

// open(path, flags) for reading, as ::open gives it (a descriptor, or -1
// with errno set); by way of the folder where the thread holds a
// TBWFolderOpens and the path has one.
int OpenFile(const std::string& path, int flags);
