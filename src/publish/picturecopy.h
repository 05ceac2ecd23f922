#pragma once
// A picture put into a catalogue folder that is being built beside the old
// one: copied, or taken over from the old catalogue when it is unchanged.
#include <QString>

// Copies `source` to `target` with the source's modification time. When
// `previous` (the same picture in the catalogue being replaced) has the
// source's size and modification time, it is linked instead of copied, as
// rsync decides what to send: writing a catalogue again then costs no
// gigabyte of pictures. The old catalogue is deleted once the new one is in
// place, so no file stays shared with it, and none is ever shared with the
// workspace. A picture that cannot be copied is an error naming both files.
void placePicture(const QString &source, const QString &target, const QString &previous);
