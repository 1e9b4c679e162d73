#pragma once
// File and folder work of the main window (the scripting runtime's file-system
// object on the original platform), on std::filesystem. Failures are runtime
// errors with the runtime's numbers: 53 file not found, 70 permission denied,
// 76 path not found.
//
// The one header callers include; its parts, by concern: error numbers and texts
// (FileErrors), paths and existence (FilePaths), owners, modes, groups and sharing (FileModes),
// the user's own folders and the held folder (OwnFolders), the names a replacement uses
// (ReplacementNames), making and locking files (FileMaking), and putting a complete copy
// in place (AtomicWrites). Their shared helpers lie in FileOpsInternal, for them alone.
#include "platform/files/AtomicWrites.h"
#include "platform/files/FileErrors.h"
#include "platform/files/FileMaking.h"
#include "platform/files/FileModes.h"
#include "platform/files/FilePaths.h"
#include "platform/files/OwnFolders.h"
#include "platform/files/ReplacementNames.h"
