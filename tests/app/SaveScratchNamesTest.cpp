// The save's new copy of the project (TREMOL.mdb.partial-<pid>-<hex>) is the user's own file,
// written whole without a journal before it takes the project's name. What another member
// puts at its journal's, log's and shared memory's names the moment it appears, a link to a
// file of the user's own or a named pipe, is never read as its own, written through or
// waited on, and does not stop the save.
#include "SharedProjectFixture.h"
#include "support/PipeWatch.h"
#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <poll.h>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

namespace {

const QRegularExpression PartialCopy(QStringLiteral("^TREMOL\\.mdb\\.partial-\\d+-[0-9a-f]{8}$"));

// What lands beside the new copy: at each of its three names a link to a file of the user's
// own or a named pipe, each the member's (where a second user id is there to own them).
struct Plants {
    bool journalLinked;   // else a pipe, and the log linked
    QString Kind(const char* suffix) const
    {
        const bool linked = (QByteArray(suffix) == "-wal") != journalLinked;
        return linked ? QStringLiteral("link") : QStringLiteral("pipe");
    }
};

// Watches the project folder and plants beside each new copy of the project the moment it
// appears; the save's sync of the copy, which comes before its check, waits until they are
// there. Named pipes are watched for a reader from the moment they are made.
class Planter {
public:
    Planter(const QString& folder, const QString& own, const Plants& plants)
        : folder_(folder), own_(own), plants_(plants), inotify_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (inotify_ < 0 || ::inotify_add_watch(inotify_, QFile::encodeName(folder).constData(), IN_CREATE) < 0)
            ADD_FAILURE() << "the project folder cannot be watched";
        thread_ = std::thread([this] { Watch(); });
        SetSyncHook([this](const QString& path) {
            if (!PartialCopy.match(QFileInfo(path).fileName()).hasMatch())
                return;
            std::unique_lock lock(mutex_);
            if (!planted_.wait_for(lock, std::chrono::seconds(20), [&] { return planted(path); }))
                ADD_FAILURE() << "nothing was planted beside " << path.toStdString();
        });
    }
    ~Planter()
    {
        SetSyncHook(nullptr);
        stop_ = true;
        thread_.join();
        if (inotify_ >= 0)
            ::close(inotify_);
    }
    Planter(const Planter&) = delete;
    Planter& operator=(const Planter&) = delete;

    bool ReaderSeen() const
    {
        const std::lock_guard lock(mutex_);
        return std::any_of(watches_.begin(), watches_.end(), [](const auto& w) { return w->ReaderSeen(); });
    }
    QStringList Copies() const
    {
        const std::lock_guard lock(mutex_);
        return copies_;
    }

private:
    bool planted(const QString& path) const { return copies_.contains(QFileInfo(path).fileName()); }

    void Watch()
    {
        alignas(inotify_event) char buffer[4096];
        while (!stop_) {
            pollfd fd{inotify_, POLLIN, 0};
            if (::poll(&fd, 1, 50) <= 0)
                continue;
            const ssize_t n = ::read(inotify_, buffer, sizeof buffer);
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                const QString name = event->len ? QFile::decodeName(event->name) : QString();
                if (PartialCopy.match(name).hasMatch())
                    PlantBeside(name);
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }
    void PlantBeside(const QString& copy)
    {
        for (const char* suffix : {"-journal", "-wal", "-shm"}) {
            const QByteArray path = QFile::encodeName(folder_ + QLatin1Char('/') + copy + QLatin1String(suffix));
            const bool linked = plants_.Kind(suffix) == QStringLiteral("link");
            const int made = linked ? ::symlink(QFile::encodeName(own_ + QLatin1String(suffix)).constData(), path.constData())
                                    : ::mkfifo(path.constData(), 0666);
            if (made != 0)
                continue;   // the save was quicker: the test fails at its sync
            if (!OtherUser::Impossible())
                (void)::lchown(path.constData(), OtherUser::Uid(), OtherUser::Gid());
            const std::lock_guard lock(mutex_);
            if (!linked)
                watches_.push_back(std::make_unique<PipeWatch>(QFile::decodeName(path)));
        }
        const std::lock_guard lock(mutex_);
        copies_ << copy;
        planted_.notify_all();
    }

    QString folder_, own_;
    Plants plants_;
    int inotify_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::condition_variable planted_;
    QStringList copies_;
    std::vector<std::unique_ptr<PipeWatch>> watches_;
    std::thread thread_;
};

} // namespace

TEST_F(SharedProject, WhatAMemberPutsBesideTheSavesNewCopyNeitherStopsItNorIsWrittenThrough)
{
    for (const bool journalLinked : {true, false}) {
        const Plants plants{journalLinked};
        SCOPED_TRACE(journalLinked ? "a link at the journal's name" : "a link at the log's name");
        // The user's own files the links lead to: one a journal that would bring the
        // project's pages back, were it rolled back into the new copy.
        QTemporaryDir own;
        const QString privat = own.filePath(QStringLiteral("privat.mdb"));
        std::map<QString, QByteArray> before;
        for (const char* suffix : {"-journal", "-wal", "-shm"}) {
            const QString file = privat + QLatin1String(suffix);
            Write(file, QByteArray(suffix) == "-journal" ? HotJournalOf(projectDb()) : QByteArray(4096, '\x7f'));
            before[file] = BytesOf(file);
        }
        dialogs->shown.clear();
        ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
        Edit(*main, "Beispiel", journalLinked ? "erste Speicherung" : "zweite Speicherung");
        bool readerSeen = false;
        QStringList copies;
        {
            const Planter planter(ParentFolder(projectDb()), privat, plants);
            main->mnuSPEICHERN_Click();
            readerSeen = planter.ReaderSeen();
            copies = planter.Copies();
        }
        for (const auto& box : Boxes())
            ADD_FAILURE() << box.text.toStdString();
        EXPECT_EQ(copies.size(), 1) << copies.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(main->Changed());
        EXPECT_FALSE(readerSeen);
        for (const auto& [file, bytes] : before)
            EXPECT_EQ(BytesOf(file), bytes) << file.toStdString();
        EXPECT_EQ(Comment(projectDb(), "Beispiel"),
                  QString::fromUtf8(journalLinked ? "erste Speicherung" : "zweite Speicherung"));
        main->mnuBEENDEN_Click();
        main.reset();
    }
}
