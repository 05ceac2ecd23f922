#include "archivechoice.h"

ArchiveChoice chooseArchive(const ServerAttempt &attempt)
{
    if (attempt.code >= 0)
        return {ArchiveChoice::Archive::Server, {}};
    const bool unknownClass =
        attempt.code == ClassNotRegistered || attempt.code == InvalidClassString;
    if (unknownClass && !attempt.registered)
        return {ArchiveChoice::Archive::Local, {}};
    return {ArchiveChoice::Archive::None,
            QStringLiteral("%1, ClassID: %2").arg(attempt.systemMessage, attempt.classId)};
}
