#include "platform/files/HeldFolderNames.h"
#include "platform/files/FileOps.h"
#include <cstring>
#include <sqlite3.h>

namespace {

sqlite3_vfs& Native()
{
    static sqlite3_vfs* native = [] {
        sqlite3_initialize();
        return sqlite3_vfs_find(nullptr);
    }();
    return *native;
}

int FullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    if (!IsInHeldFolder(QString::fromUtf8(name)))
        return Native().xFullPathname(&Native(), name, size, out);
    const size_t length = std::strlen(name);
    if (length + 1 > size_t(size))
        return SQLITE_CANTOPEN;
    std::memcpy(out, name, length + 1);
    return SQLITE_OK;
}

} // namespace

const char* HeldFolderVfs()
{
    static const char* name = [] {
        static sqlite3_vfs held = Native();
        held.zName = "tremol-held";
        held.pNext = nullptr;
        held.xFullPathname = FullPathname;
        sqlite3_vfs_register(&held, 0);
        return held.zName;
    }();
    return name;
}
