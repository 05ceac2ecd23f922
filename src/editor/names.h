#pragma once
// Finding a picture's annotation file on disk; the names themselves follow the
// workspace's file-name rules.

#include "catalog/filenames.h"
#include "platform/files.h"

#include <QString>

// The picture's annotation file in `dataDir`, found without regard to letter
// case; empty when there is none.
QString findAnnotationFile(const QString &dataDir, const QString &pictureName);
