#pragma once
// The program's error numbers and words for failed file operations.
#include <QString>
#include <cerrno>
#include <cstdint>
#include <sys/stat.h>
#include <sys/types.h>

// The program's error number for a failed file operation by its system error (errno):
// 70 when it was refused, missing (53 for a file, 76 for a folder) when the file or a
// folder on its way is not there, 75 for any other failure.
int32_t FileErrorNumber(int systemError, int32_t missing);
// The program's words for a failed write by its system error (errno).
QString WriteFailureText(int systemError);
// The program's words for a lock file that cannot be opened or locked, by its system
// error (errno).
QString LockFailureText(int systemError);
// What the entry at path is, which st tells of, in words: its kind ("a named pipe", "a
// folder", "a file"), whose it is where it is not the user's own ("a named pipe of user
// BIN"), and where a link leads.
QString EntryText(const QString& path, const struct stat& st);
// What a system call (made by call) gives, made again for as long as a signal interrupts it
// (-1 with errno EINTR): every read, write and lock in a loop goes through it.
template <typename Call>
auto Uninterrupted(const Call& call)
{
    for (;;) {
        const auto result = call();
        if (result != -1 || errno != EINTR)
            return result;
    }
}
