#include "platform/database/DatabaseBusy.h"
#include "platform/database/Ado.h"
#include "platform/files/FileOps.h"
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Where SQLite locks a database file (its unix file system layer): bytes far beyond any
// page, the pending and the reserved byte for a writer, a range for the readers.
constexpr off_t PendingByte = 0x40000000;
constexpr off_t SharedFirst = PendingByte + 2;
constexpr off_t SharedSize = 510;
// The byte of the shared memory beside a database in write-ahead logging (its "-shm")
// that every connection with the log open holds a lock on.
constexpr off_t ShmOpenByte = 128;

bool HeldByOthers(int fd, off_t start, off_t length)
{
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = start;
    probe.l_len = length;
    return ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

// The locks other processes hold on a file, looked at through a descriptor of this
// process's own when it has one; none where no regular file is.
class OthersLocks {
public:
    explicit OthersLocks(const QString& file)
    {
        const QByteArray path = NativePath(file);
        struct stat st {};
        if (::stat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            return;
        fd_ = OwnDescriptorOn(st);
        // Without a descriptor of its own on the file, the process holds no lock on it to lose.
        // Not waiting on a pipe that took the name since the look. Whatever else took it
        // answers as a file would: a lock another process holds there means a wait, which
        // can be left, as one on a file he put there would.
        if (fd_ < 0)
            opened_ = fd_ = OpenWithoutWaiting(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    }
    ~OthersLocks()
    {
        if (opened_ >= 0)
            ::close(opened_);
    }
    OthersLocks(const OthersLocks&) = delete;
    OthersLocks& operator=(const OthersLocks&) = delete;

    bool Held(off_t start, off_t length) const { return fd_ >= 0 && HeldByOthers(fd_, start, length); }

private:
    int fd_ = -1;
    int opened_ = -1;
};

} // namespace

OtherUse OtherUseOf(const QString& file)
{
    const OthersLocks locks(file);
    if (locks.Held(PendingByte, 2))
        return OtherUse::Writing;
    // A program that has the file open in write-ahead logging writes into the log beside
    // it at every commit, without a lock on the file itself.
    if (OthersLocks(file + QStringLiteral("-shm")).Held(ShmOpenByte, 1))
        return OtherUse::Writing;
    return locks.Held(SharedFirst, SharedSize) ? OtherUse::Reading : OtherUse::None;
}

BusyWait::BusyWait(DialogService& dlg, std::function<MsgBoxRequest(OtherUse)> question)
    : question_(std::move(question)), wait_(dlg, [this] {
          askedFor_ = OtherUseOf(file_);
          return question_(askedFor_);
      })
{
}

void BusyWait::Install(sqlite3* db, const QString& file)
{
    file_ = file;
    sqlite3_busy_handler(db, &BusyWait::OnBusy, this);
}

int BusyWait::OnBusy(void* self, int count)
{
    return static_cast<BusyWait*>(self)->Turn(count) ? 1 : 0;
}

bool BusyWait::Turn(int count)
{
    if (count == 0) {
        givenUp_ = false;
        wait_.Begin();
    }
    // Nothing may be thrown through SQLite: a failure ends the wait, and the call fails
    // as busy.
    try {
        // A holder that cannot be seen (a connection of this program) leaves the
        // question to the user: it would close at once, again and again.
        if (wait_.Turn([this] { return askedFor_ != OtherUse::None && OtherUseOf(file_) == OtherUse::None; }))
            return true;
        givenUp_ = true;
    } catch (...) {
    }
    return false;
}

BusyWaitOn::BusyWaitOn(Connection& cnn, BusyWait& wait) : cnn_(cnn)
{
    cnn_.SetBusyWait(&wait);
}

BusyWaitOn::~BusyWaitOn()
{
    cnn_.SetBusyWait(nullptr);
}
