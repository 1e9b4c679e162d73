#pragma once
// Locks held by another process, as the program of another user holds them, or another
// program, or one that hangs: taken when made, given up only when freed (the process
// ends) or at the end of the scope. The process never outlives the test program, nor
// the time given (a minute unless told).
#include <QString>
#include <functional>
#include <sys/types.h>

class OtherProcessHold {
public:
    ~OtherProcessHold();
    OtherProcessHold(const OtherProcessHold&) = delete;
    OtherProcessHold& operator=(const OtherProcessHold&) = delete;

    // Whether the other process holds its locks.
    bool Held() const { return held_; }
    // Ends the other process; its locks are free when this returns.
    void Free();

protected:
    // take runs in the other process, with only calls that are safe after a fork: true
    // once it holds what it is to hold.
    OtherProcessHold(const std::function<bool()>& take, unsigned lifeSeconds);

private:
    pid_t pid_ = -1;
    int release_ = -1;   // the end of the pipe whose closing ends the other process
    bool held_ = false;
};

// The lock of a file's replacements (as ReplacementLock takes it).
class OtherProcessLock : public OtherProcessHold {
public:
    explicit OtherProcessLock(const QString& target);
};

// SQLite's locks on a database file, as another program holds them: a reader's shared
// lock, a writer's reserved lock (a transaction that has written) with it, or the
// exclusive lock of a writer that commits (or spills its cache), which keeps readers out.
class OtherProgramOnDatabase : public OtherProcessHold {
public:
    enum class Use { Reading, Writing, Committing };
    OtherProgramOnDatabase(const QString& file, Use use, unsigned lifeSeconds = 60);
};
