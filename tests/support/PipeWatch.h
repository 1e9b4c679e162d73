#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

// Notes whether anyone opens a named pipe for reading, however briefly, and lets him go
// at once, as a writer that closes without a word would: a program that should never wait
// on the pipe then fails its test rather than hangs it. A thread waits at the pipe's other
// end, reached through a handle on the pipe itself, so that it stays on this pipe whatever
// takes its name later; the watch begins once that thread waits. A writer is let go too,
// should the watch still last after its patience: a reader then takes what he writes, and
// that is noted. Anything else at the name is not watched.
class PipeWatch {
public:
    explicit PipeWatch(const QString& pipe, std::chrono::seconds patience = std::chrono::seconds(20))
    {
        held_ = ::open(QFile::encodeName(pipe).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat st {};
        if (held_ < 0 || ::fstat(held_, &st) != 0 || !S_ISFIFO(st.st_mode)) {
            Close(held_);
            return;
        }
        end_ = "/proc/self/fd/" + QByteArray::number(held_);
        thread_ = std::thread([this] { Watch(); });
        guard_ = std::thread([this, patience] { Guard(patience); });
        WaitUntilWaiting();
    }
    ~PipeWatch()
    {
        if (thread_.joinable()) {
            {
                const std::lock_guard lock(mutex_);
                stop_ = true;
            }
            ended_.notify_all();
            guard_.join();
            // A reader held open lets the waiting writer go, and any it opens after.
            const int reader = ::open(end_.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            thread_.join();
            Close(reader);
        }
        Close(held_);
    }
    PipeWatch(const PipeWatch&) = delete;
    PipeWatch& operator=(const PipeWatch&) = delete;
    bool ReaderSeen() const { return seen_; }
    // Whether the watch outlasted its patience, so that a writer waiting for a reader had
    // to be let go.
    bool WriterLetGo() const { return letGo_; }

private:
    static void Close(int fd)
    {
        if (fd >= 0)
            ::close(fd);
    }
    void Watch()
    {
        tid_ = pid_t(::syscall(SYS_gettid));
        for (;;) {
            // Returns once a reader has opened the pipe since it began, even one gone again.
            const int fd = ::open(end_.constData(), O_WRONLY | O_CLOEXEC);
            if (stop_ || (fd < 0 && errno != EINTR)) {
                Close(fd);
                return;
            }
            seen_ = seen_ || (fd >= 0 && !letGo_);
            Close(fd);
        }
    }
    // After the patience, reads whatever comes until the watch ends.
    void Guard(std::chrono::seconds patience)
    {
        std::unique_lock lock(mutex_);
        if (ended_.wait_for(lock, patience, [this] { return stop_.load(); }))
            return;
        letGo_ = true;
        const int reader = ::open(end_.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        char buffer[4096];
        while (reader >= 0 && !ended_.wait_for(lock, std::chrono::milliseconds(10), [this] { return stop_.load(); }))
            while (::read(reader, buffer, sizeof buffer) > 0) {
            }
        Close(reader);
    }
    // Until the thread waits in its open (the system tells what a thread waits in), within
    // a bound: a reader that comes before would go unseen.
    void WaitUntilWaiting() const
    {
        const QByteArray open = QByteArray::number(SYS_openat) + ' ';
        for (int i = 0; i < 5000; ++i) {
            if (const pid_t tid = tid_) {
                QFile state(QStringLiteral("/proc/self/task/%1/syscall").arg(tid));
                if (!state.open(QIODevice::ReadOnly) || state.readAll().startsWith(open))
                    return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    int held_ = -1;
    QByteArray end_;
    std::mutex mutex_;
    std::condition_variable ended_;
    std::atomic<bool> stop_{false}, seen_{false}, letGo_{false};
    std::atomic<pid_t> tid_{0};
    std::thread thread_, guard_;
};
