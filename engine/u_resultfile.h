// The result file "last_results.txt" and the scan record (u_scanrecord)
// beside it: one line per group or single file, each path followed by ";",
// lines ended by CR LF, "!" first in single mode. The result list writes
// its groups through it and makes them again from what it reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/u_bwprofile.h"
#include "engine/u_scanrecord.h"

class TBWCVProfile;
class TBWDirectory;
class TBWFile;

// What the result list writes: its lines in order, each the files of a
// group, reference first, or one single file, with the roles of their
// folders for the record.
struct TBWResultLines {
    struct TMember {
        const TBWFile* file;
        std::int32_t role;
    };

    void Add(const TBWFile* file, std::int32_t role) { members.push_back({file, role}); }
    void EndLine() { ends.push_back(members.size()); }

    bool singleMode = false;
    std::vector<TMember> members;
    std::vector<std::size_t> ends;  // where each line's members end
};

// Writes the lines, and beside them the record of settings and of every
// path written, with its file's role and words. Files whose path holds ";"
// or a line break cannot be written so that they read back, and are left
// out; leftOut, when given, gets their paths. False when the result file
// could not be written.
bool SaveResultFile(const std::string& fileName, const TBWResultLines& lines, const TBWCVProfile& settings,
                    std::vector<std::string>* leftOut = nullptr);

// A result file read back.
struct TBWReadResults {
    bool singleMode = false;
    // Each line's files, none where the model holds no such path.
    std::vector<std::vector<TBWFile*>> lines;
    // The record beside it, when asked for and it is one of this result
    // file, naming as many files as the lines hold paths.
    std::optional<TBWScanRecord> record;
    // The record beside it when it was damaged, set aside; none otherwise.
    std::optional<TBWSetAside> damagedRecord;
};

// Reads the result file, finding each path below root, and with withRecord
// its record. A record that is no record as written, or of this result file
// but naming another number of files, is damaged: it is set aside (renamed
// to ".bad") and not used. False when the result file cannot be read.
bool ReadResultFile(const std::string& fileName, TBWDirectory* root, bool withRecord, TBWReadResults& read);
