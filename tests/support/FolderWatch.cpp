#include "support/FolderWatch.h"
#include <QDir>
#include <QFile>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr uint32_t Touches = IN_OPEN | IN_ACCESS | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE
                             | IN_MOVED_FROM | IN_MOVED_TO;

}   // namespace

FolderWatch::FolderWatch(const QString& root)
{
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0 || ::pipe2(stop_, O_CLOEXEC) != 0) {
        if (fd_ >= 0)
            ::close(fd_);
        throw std::runtime_error("the system gives no inotify watch");
    }
    Add(root);
    reader_ = std::thread([this] { Read(); });
    // The look into each folder as its watch began is the watch's own.
    Touched();
}

FolderWatch::~FolderWatch()
{
    const char stop = 0;
    (void)!::write(stop_[1], &stop, 1);
    reader_.join();
    ::close(stop_[0]);
    ::close(stop_[1]);
    ::close(fd_);
}

void FolderWatch::Add(const QString& folder)
{
    const int wd = ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(),
                                       Touches | IN_ONLYDIR | IN_DONT_FOLLOW);
    if (wd < 0)
        return;   // gone meanwhile, or no folder
    {
        const std::lock_guard lock(mutex_);
        folders_[wd] = folder;
    }
    const QDir::Filters all = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(all)) {
        if (entry.isDir() && !entry.isSymLink())
            Add(entry.filePath());
    }
}

void FolderWatch::Note(const QString& path)
{
    const std::lock_guard lock(mutex_);
    if (!noted_.contains(path)) {
        noted_.insert(path);
        touched_ << path;
    }
}

void FolderWatch::Read()
{
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        pollfd fds[2] = {{fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        busy_ = true;
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0 && (fds[1].revents & POLLIN))
            return;   // all read that came before the stop
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                overflowed_ = true;
                continue;
            }
            QString folder;
            {
                const std::lock_guard lock(mutex_);
                const auto found = folders_.find(event->wd);
                if (found == folders_.end())
                    continue;
                folder = found->second;
                if (event->mask & IN_IGNORED) {
                    folders_.erase(found);
                    continue;
                }
            }
            const QString path = event->len ? folder + QLatin1Char('/') + QFile::decodeName(event->name) : folder;
            Note(path);
            if ((event->mask & (IN_CREATE | IN_MOVED_TO)) && (event->mask & IN_ISDIR)) {
                // What lies in a new folder by the time it is watched was made in it.
                Add(path);
                const QDir::Filters all = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
                for (const QString& name : QDir(path).entryList(all))
                    Note(path + QLatin1Char('/') + name);
            }
        }
        busy_ = false;
    }
}

QStringList FolderWatch::Touched()
{
    // Until the reader has taken in every event the system holds: none left in its queue,
    // none being read. Bounded: a reader kept from running fails the test by what it missed.
    for (int i = 0; i < 10000; ++i) {
        int queued = 0;
        if (::ioctl(fd_, FIONREAD, &queued) == 0 && queued == 0 && !busy_)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::lock_guard lock(mutex_);
    QStringList touched;
    touched.swap(touched_);
    noted_.clear();
    return overflowed_ ? QStringList() : touched;
}
