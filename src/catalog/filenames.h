#pragma once
// The workspace's file-name rules in one place: how a specification file's
// name gives the assembly's stem, how pictures and annotation files are named
// after it, and which stems name no folder. The browser, the picture
// commands, the editor and the export all go by these, so a file one of them
// writes is the file the others look for.

#include <QString>

// The stem of a specification file's name as the browser and the export take
// it: the name without its last seven characters ("_SP.Dat").
QString browserStem(const QString &specFileName);
// The stem as the picture and editor commands take it: the text before the
// first "_SP", empty when there is none.
QString editorStem(const QString &specFileName);

// False for "." and "..", which name no folder of their own: a picture folder
// reached through them would lie outside the picture folder; false for an
// empty stem too, whose "folder" would be the picture folder itself.
bool isFolderStem(const QString &stem);
// picDir + stem + "/"; a stem that would lead out of picDir ("." or "..") is an error.
QString pictureFolder(const QString &picDir, const QString &stem);
// stem + "_" + suffix + ".Jpg"; a suffix holding a path separator is an error.
QString pictureName(const QString &stem, const QString &suffix);

// Text after dropping, up to 20 times, everything up to and including its first "_".
QString CutToLastPart(const QString &text);

// The picture's name with its first ".Jpg" (any letter case) taken out: the
// stem of its annotation file.
QString annotationStem(const QString &pictureName);
// Where the annotation file of the stem is saved.
QString annotationSavePath(const QString &dataDir, const QString &stem);

// The editor's title: the text between the last "_" and ".Jpg"; a single
// letter is a section and becomes "Разрез А - А".
QString pictureTitle(const QString &pictureName);
// The label offered for a mark naming the picture: the text between the first
// "_" and ".Jpg", cut to its last part.
QString defaultMarkLabel(const QString &pictureName);
