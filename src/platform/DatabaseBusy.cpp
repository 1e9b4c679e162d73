#include "DatabaseBusy.h"
#include "Ado.h"
#include "FileOps.h"
#include <sqlite3.h>
#include <dirent.h>
#include <fcntl.h>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Where SQLite locks a database file (its unix file system layer): bytes far beyond any
// page, the pending and the reserved byte for a writer, a range for the readers.
constexpr off_t PendingByte = 0x40000000;
constexpr off_t SharedFirst = PendingByte + 2;
constexpr off_t SharedSize = 510;

bool HeldByOthers(int fd, off_t start, off_t length)
{
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = start;
    probe.l_len = length;
    return ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

// A descriptor this process has open on the file, -1 when none: one opened and closed
// besides SQLite's would give up SQLite's locks on the file with it.
int OwnDescriptorOn(const struct stat& file)
{
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir)
        return -1;
    int found = -1;
    while (const dirent* entry = ::readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        struct stat st {};
        if (end != entry->d_name && *end == '\0' && fd != ::dirfd(dir) && ::fstat(int(fd), &st) == 0
            && st.st_dev == file.st_dev && st.st_ino == file.st_ino) {
            found = int(fd);
            break;
        }
    }
    ::closedir(dir);
    return found;
}

} // namespace

OtherUse OtherUseOf(const QString& file)
{
    const QByteArray path = NativePath(file);
    struct stat st {};
    if (::stat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return OtherUse::None;
    int fd = OwnDescriptorOn(st);
    // Without a descriptor of its own on the file, the process holds no lock on it to lose.
    const int opened = fd < 0 ? ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY) : -1;
    if (fd < 0)
        fd = opened;
    if (fd < 0)
        return OtherUse::None;
    const OtherUse use = HeldByOthers(fd, PendingByte, 2)           ? OtherUse::Writing
                         : HeldByOthers(fd, SharedFirst, SharedSize) ? OtherUse::Reading
                                                                     : OtherUse::None;
    if (opened >= 0)
        ::close(opened);
    return use;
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
    auto& wait = *static_cast<BusyWait*>(self);
    if (count == 0) {
        wait.givenUp_ = false;
        wait.wait_.Begin();
    }
    // Nothing may be thrown through SQLite: a failure ends the wait, and the call fails
    // as busy.
    try {
        // A holder that cannot be seen (a connection of this program) leaves the
        // question to the user: it would close at once, again and again.
        if (wait.wait_.Turn([&wait] {
                return wait.askedFor_ != OtherUse::None && OtherUseOf(wait.file_) == OtherUse::None;
            }))
            return 1;
        wait.givenUp_ = true;
    } catch (...) {
    }
    return 0;
}

BusyWaitOn::BusyWaitOn(Connection& cnn, BusyWait& wait) : cnn_(cnn)
{
    cnn_.SetBusyWait(&wait);
}

BusyWaitOn::~BusyWaitOn()
{
    cnn_.SetBusyWait(nullptr);
}
