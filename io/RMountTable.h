#pragma once

#include <cstddef>

#include "foundation/RStringList.h"

// On this system the drives of a machine are the file system's root "/" and the mount points
// of file systems a user browses (disks, removable media, network shares), read from the
// kernel's mount table. The table is outside data: only its first MountTableLimit bytes are
// read, at most MountPointLimit points are taken, and lines that do not parse are skipped.
// Nothing here touches a mounted file system, so a share that does not answer costs nothing.
// [any thread]
constexpr size_t MountTableLimit = 1 << 20;
constexpr int32_t MountPointLimit = 64;

// Appends the browsable mount points of a table in the /proc/self/mounts form, other than
// "/", without duplicates and in byte order of their names.
void ParseMountTable(const char* text, size_t size, RStringList& mountPoints);

// "/" first, then the browsable mount points of this process's mount table.
void ListMountedDrives(RStringList& drives);
