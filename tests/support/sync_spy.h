// The fsync of the test programs that link sync_spy.cpp: every call goes
// on to the system, and a test may first see each one, to learn what was
// flushed to the disk before what, or to end the process where a kill -9
// would land while a save waits for the disk.
#pragma once

#include <functional>
#include <string>

// Called with the path of each descriptor about to be synced; none by default.
void SetSyncSpy(std::function<void(const std::string& path)> spy);

// Kills the process at its next fsync of a regular file.
void KillAtNextFileSync();
