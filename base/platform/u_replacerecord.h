// A Replace of the results window in progress: the copy of the duplicate
// waits beside the reference under a hidden name while the reference goes
// to the Trash, and then takes the reference's place. It is recorded, so
// that a start after a crash finds the copy again and ends the Replace:
// while the reference is still where it was the copy goes; once it is gone
// (in the Trash) the copy takes the name it was to take.
#pragma once

#include <string>

// The hidden name of the copy that is to take the name targetName.
std::string ReplacementCopyName(const std::string& targetName);

class TReplaceRecord {
public:
    // Records the Replace before its copy is made (RecordTemporariesIn's
    // folder): the copy's hidden path, the reference it replaces, and the
    // path it is to take. All three lie in one folder.
    TReplaceRecord(const std::string& copy, const std::string& reference, const std::string& target);
    // The Replace has ended, one way or another: its record goes.
    ~TReplaceRecord();
    TReplaceRecord(const TReplaceRecord&) = delete;
    TReplaceRecord& operator=(const TReplaceRecord&) = delete;

private:
    std::string record_;
};

// Ends the Replaces recorded in recordFolder by processes that are gone,
// and removes their records. Gives how many copies took their place.
int FinishRecordedReplaces(const std::string& recordFolder);
