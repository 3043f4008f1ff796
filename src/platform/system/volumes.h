// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

// The volume a path lies on, as a key: every path of one volume gives the same bytes, paths of two
// volumes different ones. Found from the path and what the system keeps about its volumes without
// asking any of them (the mount table on Linux, the drive or share the path names on Windows), so
// it answers for a volume that has stopped answering. Through a link to another volume the path
// counts as the one it names.
QByteArray volumeRoot(const QByteArray &path);
