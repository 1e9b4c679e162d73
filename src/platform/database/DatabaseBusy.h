#pragma once
// Another program using a database file: how, by SQLite's locks on it, and SQLite's
// waits for it told as every wait on another program is (OtherProgramWait), in place of
// a busy timeout that holds the program silently.
#include "platform/dialogs/OtherProgramWait.h"
#include <QString>
#include <functional>

struct sqlite3;
class Connection;

enum class OtherUse { None, Reading, Writing };

// How other processes use the database file now: Writing while one holds SQLite's lock
// of a writer (a transaction that has taken it to write, or one waiting to commit) or has
// the file open in write-ahead logging (its commits go into the log beside it at any
// moment), Reading while they only read. This process's own locks are not seen.
OtherUse OtherUseOf(const QString& file);

class BusyWait {
public:
    // question: the box of a long wait, for how another program uses the file then; it
    // closes itself once no other program uses the file. For a holder that cannot be
    // seen (None: a connection of this process) the user answers.
    BusyWait(DialogService& dlg, std::function<MsgBoxRequest(OtherUse)> question);
    BusyWait(const BusyWait&) = delete;
    BusyWait& operator=(const BusyWait&) = delete;

    // The waits of handle db on file go through this one from now on; it must outlive
    // the handle, or be taken off it (Connection::SetBusyWait), or be kept by its
    // connection (Connection::KeepBusyWait).
    void Install(sqlite3* db, const QString& file);
    // Whether the user gave the last wait up (or an end from outside did): the call
    // that waited failed as busy for that reason.
    bool GivenUp() const { return givenUp_; }
    // One turn of a wait on the file that SQLite does not wait for by itself (count: the
    // turns before it), going as its own waits go; false when the wait is given up.
    bool Turn(int count);

private:
    static int OnBusy(void* self, int count);

    std::function<MsgBoxRequest(OtherUse)> question_;
    OtherProgramWait wait_;
    QString file_;
    OtherUse askedFor_ = OtherUse::None;
    bool givenUp_ = false;
};

// The waits of a connection go through a BusyWait while this lasts, then through its own
// again (or the timeout).
class BusyWaitOn {
public:
    BusyWaitOn(Connection& cnn, BusyWait& wait);
    ~BusyWaitOn();
    BusyWaitOn(const BusyWaitOn&) = delete;
    BusyWaitOn& operator=(const BusyWaitOn&) = delete;

private:
    Connection& cnn_;
};
