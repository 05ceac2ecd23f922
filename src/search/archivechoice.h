#pragma once
// Which archive a command enters into where the archive's automation server
// may or may not be installed. The rule stands apart from the Win32 calls
// that feed it, so every case is checked on any machine.

#include <QString>
#include <cstdint>

// The creation codes (HRESULT) of a class that no registry view knows.
constexpr int32_t ClassNotRegistered = int32_t(0x80040154u);
constexpr int32_t InvalidClassString = int32_t(0x800401F3u);

// What became of reaching the automation server from this process.
struct ServerAttempt {
    // The class id is in the registry, in this process's view or the other
    // bitness's: a 32-bit server is registered yet out of a 64-bit program's reach.
    bool registered = false;
    int32_t code = 0;      // of creating the object and asking it for its interface
    QString systemMessage; // the system's text for the code
    QString classId;
};

struct ArchiveChoice {
    enum class Archive { Server, Local, None };
    Archive archive = Archive::None;
    QString error; // for None: the system's reason and the class id
};

// The local archive stands in only where no server is registered at all: a
// registered one that fails must not be replaced without a word, or files
// would go into an archive nobody else sees.
ArchiveChoice chooseArchive(const ServerAttempt &attempt);
