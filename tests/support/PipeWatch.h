#pragma once
#include <QByteArray>
#include <QFile>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Notes whether anyone opens a named pipe for reading and lets him go at once, as a
// writer that closes without a word would: a program that should never wait on the
// pipe then fails its test rather than hangs it. Anything else at the name is not
// watched.
class PipeWatch {
public:
    explicit PipeWatch(const QString& pipe) : pipe_(QFile::encodeName(pipe)), thread_([this] { Watch(); }) {}
    ~PipeWatch()
    {
        stop_ = true;
        thread_.join();
    }
    PipeWatch(const PipeWatch&) = delete;
    PipeWatch& operator=(const PipeWatch&) = delete;
    bool ReaderSeen() const { return seen_; }

private:
    void Watch()
    {
        struct stat st {};
        if (::lstat(pipe_.constData(), &st) != 0 || !S_ISFIFO(st.st_mode))
            return;
        while (!stop_) {
            // Opens only while someone holds the pipe open for reading.
            // A file that took the pipe's name meanwhile opens too, and tells nothing.
            const int fd = ::open(pipe_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                seen_ = seen_ || (::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode));
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    QByteArray pipe_;
    std::atomic<bool> stop_{false}, seen_{false};
    std::thread thread_;
};
