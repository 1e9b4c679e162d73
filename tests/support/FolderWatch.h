#pragma once
// Every name that any process touches under a folder, seen through inotify on the folder
// and on every folder under it: a name opened, read, written, made, removed, renamed or
// given another mode, a folder listed. A folder made meanwhile is watched from the moment
// it appears, and what lies in it by then counts as touched. A lookup alone (a look at
// whether a name is there) is not seen.
#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>

class FolderWatch {
public:
    // Fails the running test (an exception) where the system gives no watch.
    explicit FolderWatch(const QString& root);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // The paths touched since the last call, each once, in the order first seen: what the
    // system has told by now (a test lets what it waits for end first). Empty where the
    // system's queue ran over, which Overflowed() then says.
    QStringList Touched();
    bool Overflowed() const { return overflowed_; }

private:
    void Add(const QString& folder);
    void Read();
    void Note(const QString& path);

    int fd_ = -1;
    int stop_[2] = {-1, -1};
    std::mutex mutex_;
    std::map<int, QString> folders_;   // by watch
    QStringList touched_;
    QSet<QString> noted_;
    std::atomic<bool> overflowed_{false};
    std::atomic<bool> busy_{false};   // the reader takes events in
    std::thread reader_;
};
