#pragma once
// The names under which pictures enter the workspace, and their copying.

#include "catalog/filenames.h"

#include <QString>

// Puts a chosen picture under its workspace name, never replacing a file: a
// JPEG is copied byte for byte, any other picture Qt reads is converted to a
// JPEG of quality 95. A file that is no picture, a name already taken or a
// failed write is an error naming the file.
void copyPicture(const QString &source, const QString &target);
