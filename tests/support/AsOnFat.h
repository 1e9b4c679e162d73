#pragma once
// The program's mode changes and hard links refused as FAT refuses them (a USB stick, a
// share mounted without Unix modes or hard links), for as long as it lives: a link with
// EPERM, a mode change with EPERM in the kernel's driver and ENOSYS in the FUSE one.
#include "platform/files/FileOps.h"
#include <cerrno>

enum class FatDriver { Kernel, Fuse };

class AsOnFat {
public:
    explicit AsOnFat(FatDriver driver)
    {
        ModeAndLinkCalls calls;
        calls.link = [](const char*, const char*) { return Refused(EPERM); };
        if (driver == FatDriver::Kernel) {
            calls.fchmod = [](int, mode_t) { return Refused(EPERM); };
        } else {
            calls.fchmod = [](int, mode_t) { return Refused(ENOSYS); };
        }
        SetModeAndLinkCalls(calls);
    }
    ~AsOnFat() { SetModeAndLinkCalls({}); }
    AsOnFat(const AsOnFat&) = delete;
    AsOnFat& operator=(const AsOnFat&) = delete;

private:
    static int Refused(int error)
    {
        errno = error;
        return -1;
    }
};
