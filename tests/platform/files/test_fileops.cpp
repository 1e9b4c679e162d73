// Folders made for all users of the suite, what interrupted writes leave behind, and
// file names the system would read otherwise: a NUL ends a name for the system, so a
// name with one inside must never reach another file through the part before it.
#include "platform/files/FileOps.h"
#include "platform/files/FileState.h"
#include "platform/files/InstanceLock.h"
#include "platform/files/ReplacementLock.h"
#include "platform/runtime/VbError.h"
#include "support/AsOnFat.h"
#include "support/OtherUser.h"
#include "support/TestHelpers.h"
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <cerrno>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utime.h>
#include <vector>

// A shared folder gets what its parent grants the others; a folder of per-user folders
// lets each remove only his own; the user's own folder that grants less is widened.
TEST(SharedFolders, TakeWhatTheParentGrantsOthers)
{
    QTemporaryDir dir;
    const struct {
        const char* name;
        mode_t parent;
        Sharing sharing;
        mode_t expected;
    } cases[] = {
        {"open parent, own entries", 0777, Sharing::EachOwnEntries, 01777},
        {"open parent, all entries", 0777, Sharing::AllEntries, 0777},
        {"group parent with its group kept", 02770, Sharing::EachOwnEntries, 03770},
        {"parent for its owner only", 0700, Sharing::EachOwnEntries, 0700},
        {"group parent, read only", 02775, Sharing::Reading, 02755},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString parent = dir.filePath(QString::fromUtf8(c.name));
        ASSERT_TRUE(QDir().mkpath(parent));
        SetMode(parent, c.parent);
        const QString folder = parent + QStringLiteral("/BENUTZER");
        ASSERT_TRUE(QDir().mkpath(folder));
        SetMode(folder, 0700);   // made narrow, as an older run did
        CreateSharedFolder(folder, c.sharing);
        EXPECT_EQ(ModeOf(folder), c.expected);
        CreateSharedFolder(parent + QStringLiteral("/NEU"), c.sharing);
        EXPECT_EQ(ModeOf(parent + QStringLiteral("/NEU")) & c.expected, c.expected);
    }
}

// A user's own folder is written by him alone, whatever the folder above grants and
// whatever the user's file-creation mask would leave open.
TEST(SharedFolders, AnOwnFolderIsWrittenByItsOwnerAlone)
{
    QTemporaryDir dir;
    const QString benutzer = dir.filePath(QStringLiteral("BENUTZER"));
    ASSERT_TRUE(QDir().mkpath(benutzer));
    SetMode(benutzer, 03777);
    const mode_t mask = ::umask(0);
    CreateOwnFolder(benutzer + QStringLiteral("/ANNA"));
    ::umask(mask);
    EXPECT_EQ(ModeOf(benutzer + QStringLiteral("/ANNA")) & 0777, 0755u);
}

// Where the system has no names for open handles (no /proc), a held folder moved away
// cannot be named where it lies now, but it is told as moved, not as removed.
TEST(SharedFolders, WithoutProcAMovedOwnFolderIsToldAsMoved)
{
    QTemporaryDir dir;
    const QString own = dir.filePath(QStringLiteral("ANNA"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // In a mount namespace of its own, so that nobody else's /proc is touched. Only the
        // /proc it covers is made private: / need not be a mount point (a container, a chroot).
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/proc", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("none", "/proc", "tmpfs", 0, nullptr) != 0)
            ::_exit(77);
        int result = 1;
        try {
            const HeldFolder held = CreateOwnFolder(own);
            if (::rename(QFile::encodeName(own).constData(), QFile::encodeName(own + QStringLiteral(".alt")).constData()) == 0)
                held.Check();
        } catch (const VbError& e) {
            result = e.text() == QStringLiteral("Zugriff verweigert: ") + own
                                     + QStringLiteral("\r\nDer Ordner ist nicht mehr der beim Start geprüfte: er "
                                                      "wurde verschoben oder ersetzt.")
                         ? 0
                         : 2;
        }
        ::_exit(result);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no mount namespace of its own for the test";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no error, 2: another text";
}

// A folder another user made is left as it is; where it keeps this user out, the
// refusal says so and names the folder.
TEST(SharedFolders, ARefusalIsAccessDeniedNamingTheFolder)
{
    REQUIRE_OTHER_USER("a folder of another user");
    QTemporaryDir dir;
    OpenToAll(dir.path());
    const QString benutzer = dir.filePath(QStringLiteral("BENUTZER"));
    ASSERT_TRUE(QDir().mkpath(benutzer));
    SetMode(benutzer, 0755);
    const QString own = benutzer + QStringLiteral("/NOBODY");
    int32_t number = 0;
    QString text;
    {
        const OtherUser other;
        try {
            CreateSharedFolder(benutzer, Sharing::EachOwnEntries);
            CreateFolder(own);
        } catch (const VbError& e) {
            number = e.number();
            text = e.text();
        }
    }
    EXPECT_EQ(ModeOf(benutzer), 0755u);
    EXPECT_EQ(number, VbErr::PermissionDenied);
    EXPECT_EQ(text, QStringLiteral("Zugriff verweigert: ") + own);
}

// Partial files of the program's own pattern go once they are an hour old, judged by
// the entry itself: a new link to an old file stays, an old link goes (its file stays),
// an old link to nothing goes; other names, and folders, stay.
TEST(LeftOverPartials, GoByTheirOwnAgeAndNameOnly)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("seiten.pdf"));
    const QString elsewhere = dir.filePath(QStringLiteral("anderswo"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const auto age = [](const QString& path, int seconds) {
        // The entry's own time: a link's, not its file's.
        const qint64 t = QDateTime::currentSecsSinceEpoch() - seconds;
        const timeval times[2] = {{time_t(t), 0}, {time_t(t), 0}};
        ASSERT_EQ(::lutimes(QFile::encodeName(path).constData(), times), 0);
    };
    const auto file = [&](const QString& path, int seconds) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        age(path, seconds);
    };
    const auto link = [&](const QString& to, const QString& path, int seconds) {
        ASSERT_TRUE(QFile::link(to, path));
        age(path, seconds);
    };
    const QString oldFile = elsewhere + QStringLiteral("/alt"), newFile = elsewhere + QStringLiteral("/neu");
    file(oldFile, 3 * 3600);
    file(newFile, 60);
    file(target + QStringLiteral(".partial-4711-0badc0de"), 3 * 3600);
    file(target + QStringLiteral(".partial-4712-0badc0de"), 60);
    link(oldFile, target + QStringLiteral(".partial-1-00000001"), 60);
    link(newFile, target + QStringLiteral(".partial-1-00000002"), 3 * 3600);
    link(elsewhere + QStringLiteral("/fehlt"), target + QStringLiteral(".partial-1-00000003"), 3 * 3600);
    file(target + QStringLiteral(".partial-notiz"), 3 * 3600);
    // Those of its lock file, cut short between their making and their link; the lock
    // file itself stays.
    file(target + QStringLiteral(".lock.partial-4711-0badc0de"), 3 * 3600);
    file(target + QStringLiteral(".lock.partial-4712-0badc0de"), 60);
    file(target + QStringLiteral(".lock"), 3 * 3600);
    ASSERT_TRUE(QDir().mkpath(target + QStringLiteral(".partial-1-00000004")));

    RemoveLeftOverPartials(target);

    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot);
    EXPECT_EQ(left, (QStringList{"anderswo", "seiten.pdf.lock", "seiten.pdf.lock.partial-4712-0badc0de",
                                 "seiten.pdf.partial-1-00000001", "seiten.pdf.partial-1-00000004",
                                 "seiten.pdf.partial-4712-0badc0de", "seiten.pdf.partial-notiz"}));
    EXPECT_TRUE(QFile::exists(oldFile));
    EXPECT_TRUE(QFile::exists(newFile));
}

// A folder reached through a link, and in it a relative link: the system takes the
// link's ".." from the folder it really lies in, and so does a replacement (a printed
// PDF, a saved database); a chain of links is followed to its end.
TEST(FileOps, ALinkIsFollowedAsTheSystemFollowsIt)
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    // ablage/a/TE holds the link; PROJEKTE/TE is a link to that folder. By the path's
    // text "../../daten" from PROJEKTE/TE would be daten at the top, which exists too.
    for (const char* folder : {"ablage/a/TE", "ablage/daten", "daten", "PROJEKTE"})
        ASSERT_TRUE(root.mkpath(QLatin1String(folder)));
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("ablage/a/TE")), root.filePath(QStringLiteral("PROJEKTE/TE"))));
    const QString file = root.filePath(QStringLiteral("ablage/daten/seiten.pdf"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("alt");
    }
    ASSERT_TRUE(QFile::link(QStringLiteral("../../daten/seiten.pdf"), root.filePath(QStringLiteral("ablage/a/TE/seiten.pdf"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("seiten.pdf"), root.filePath(QStringLiteral("ablage/a/TE/kette.pdf"))));
    for (const char* name : {"PROJEKTE/TE/seiten.pdf", "PROJEKTE/TE/kette.pdf"}) {
        SCOPED_TRACE(name);
        const QString target = root.filePath(QLatin1String(name));
        ASSERT_EQ(QFileInfo(target).canonicalFilePath(), file);
        EXPECT_EQ(LinkedFile(target), file);
        EXPECT_EQ(FileToReplace(target), file);
        EXPECT_TRUE(PartialName(target).startsWith(file + QStringLiteral(".partial-")));

        const QString partial = PartialName(target);
        {
            QFile f(partial);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(name);
        }
        PutInPlace(partial, target);
        EXPECT_EQ(BytesOf(file), QByteArray(name));
        EXPECT_TRUE(QFileInfo(target).isSymLink());
        EXPECT_EQ(QDir(root.filePath(QStringLiteral("daten"))).entryList(QDir::Files), QStringList());
        EXPECT_EQ(QDir(root.filePath(QStringLiteral("ablage/daten"))).entryList(QDir::Files), QStringList{"seiten.pdf"});
    }
    // A file that is no link is named from the folder it really lies in too, so that what
    // is made beside it is opened by a path without links.
    const QString plain = root.filePath(QStringLiteral("PROJEKTE/TE/neu.pdf"));
    EXPECT_EQ(LinkedFile(plain), root.filePath(QStringLiteral("ablage/a/TE/neu.pdf")));
}

TEST(FileOps, ANameWithANulIsRefusedAndNoOtherFileIsTouched)
{
    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("a"));
    {
        QFile f(kept);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept");
    }
    const QString nul = kept + QChar(0) + QStringLiteral("b");
    const QString other = dir.filePath(QStringLiteral("c"));
    QFile::copy(kept, other);
    struct Case {
        const char* name;
        std::function<void()> call;
        int32_t error;
    };
    const Case cases[] = {
        {"delete", [&] { DeleteFile(nul); }, VbErr::FileNotFound},   // no file is named so
        {"rename from", [&] { MoveFile(nul, dir.filePath(QStringLiteral("d"))); }, VbErr::FileNotFound},
        {"rename to", [&] { MoveFile(other, nul); }, VbErr::BadFileName},
        {"put in place", [&] { PutInPlace(other, nul); }, VbErr::BadFileName},
        {"sync", [&] { SyncFile(nul); }, VbErr::BadFileName},
        {"length", [&] { FileLen(nul); }, VbErr::BadFileName},
        {"create folder", [&] { CreateFolder(nul); }, VbErr::BadFileName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VbErrorOf(c.call), c.error);
        EXPECT_EQ(BytesOf(kept), QByteArray("kept"));
        EXPECT_EQ(BytesOf(other), QByteArray("kept"));
    }
    EXPECT_FALSE(FileExists(nul));
    EXPECT_FALSE(FolderExists(dir.path() + QChar(0)));
    EXPECT_FALSE(SameFile(nul, kept));
    EXPECT_TRUE(SubFolders(dir.path() + QChar(0)).isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
}

// A new file is made only where nothing has the name: an existing file is neither
// opened nor changed, and a link planted at the name (dangling or not) is not followed.
// Opening or making one, as the locks do, follows no link and waits on no pipe either.
TEST(NewFiles, NeverOpenWhatHasTheNameNorFollowALink)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath("existing"), aim = dir.filePath("aim");
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("kept");
    file.close();
    const QString toExisting = dir.filePath("to-existing"), dangling = dir.filePath("dangling");
    const QString pipe = dir.filePath("pipe");
    ASSERT_TRUE(QFile::link(existing, toExisting));
    ASSERT_TRUE(QFile::link(aim, dangling));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    for (const QString& name : {existing, toExisting, dangling}) {
        SCOPED_TRACE(name.toStdString());
        errno = 0;
        EXPECT_EQ(CreateNewFile(name, 0600), -1);
        EXPECT_EQ(errno, EEXIST);
    }
    for (const QString& name : {toExisting, dangling, pipe}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(OpenOrMakeFile(name, 0600), -1);
    }
    EXPECT_EQ(BytesOf(existing), QByteArray("kept"));
    EXPECT_FALSE(QFileInfo::exists(aim));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{"dangling", "existing", "pipe", "to-existing"}));
}

// Nothing the program opens by name takes a named pipe there for its reader, not even
// without blocking: a writer waiting at the pipe's other end (another user's program) is
// never let go by it, whether the pipe is at the name or a link there leads to it. Each
// open is refused at once, and the writer still waits after it.
// The writer is let go by the test itself at the end; that it was let go earlier shows
// once its thread runs, which a loaded machine may put off, so a slip may pass unseen on
// one run but never fails a sound one.
TEST(NamedPipes, NoOpenByNameLetsAWriterAtThePipesOtherEndGoOn)
{
    const std::pair<const char*, std::function<void(const QString&)>> opens[] = {
        {"ReadOwnFile", [](const QString& p) { EXPECT_FALSE(ReadOwnFile(p, 100)); }},
        {"StateOfFile", [](const QString& p) { EXPECT_FALSE(StateOfFile(p)); }},
        {"ShareLikeFolder", [](const QString& p) { EXPECT_FALSE(ShareLikeFolder(p, FileSharing::ReadWrite)); }},
        {"SetOwnMode",
         [](const QString& p) {
             try {
                 SetOwnMode(p, 0600);
             } catch (const VbError&) {
             }
         }},
        {"OpenOrMakeFile", [](const QString& p) { EXPECT_EQ(OpenOrMakeFile(p, 0600), -1); }},
        {"OpenWithoutWaiting (SQLite's open)",
         [](const QString& p) {
             EXPECT_EQ(OpenWithoutWaiting(QFile::encodeName(p).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600), -1);
             EXPECT_EQ(errno, ENXIO);
         }},
    };
    for (const auto& [name, open] : opens) {
        for (const bool throughALink : {false, true}) {
            SCOPED_TRACE(std::string(name) + (throughALink ? ", through a link" : ""));
            QTemporaryDir dir;
            const QByteArray pipe = QFile::encodeName(dir.filePath("pipe"));
            ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
            const QString link = dir.filePath("link");
            ASSERT_TRUE(QFile::link(QFile::decodeName(pipe), link));
            std::atomic<bool> writerGoesOn{false};
            std::atomic<pid_t> writerId{0};
            std::thread writer([&] {
                writerId = ::gettid();
                const int fd = ::open(pipe.constData(), O_WRONLY | O_CLOEXEC);   // waits for a reader
                writerGoesOn = true;
                if (fd >= 0)
                    ::close(fd);
            });
            // Only a writer already waiting is let go by a reader's open: the system names the
            // call a thread waits in.
            const auto writerWaits = [&] {
                const pid_t id = writerId;
                QFile call(QStringLiteral("/proc/self/task/%1/syscall").arg(id));
                return id != 0 && call.open(QIODevice::ReadOnly)
                       && call.readAll().startsWith(QByteArray::number(SYS_openat) + ' ');
            };
            QElapsedTimer waited;
            waited.start();
            while (!writerWaits() && waited.elapsed() < 10000)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            EXPECT_TRUE(writerWaits()) << "the writer does not wait at the pipe";
            open(throughALink ? link : QFile::decodeName(pipe));
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            EXPECT_FALSE(writerGoesOn);
            // The test lets the writer go: it opens the pipe for reading until he has.
            while (!writerGoesOn) {
                const int reader = ::open(pipe.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                if (reader >= 0)
                    ::close(reader);
            }
            writer.join();
        }
    }
}

// What takes a file's name between an open's look at it and the open itself is not kept: a
// pipe is closed at once (the open has counted as its reader by then; only the look before
// keeps a writer waiting), and the state of a file is not read from a device a link there
// leads to. The test puts the entry in place at that very moment.
TEST(NamedPipes, WhatTakesAFilesNameBetweenTheLookAndTheOpenIsNotKept)
{
    struct Case {
        const char* name;
        std::function<bool(const QString& aside)> plant;   // makes the entry at aside
        std::function<void(const QString& file)> open;
    };
    const Case cases[] = {
        {"a pipe, OpenWithoutWaiting (SQLite's open)",
         [](const QString& aside) { return ::mkfifo(QFile::encodeName(aside).constData(), 0600) == 0; },
         [](const QString& file) {
             errno = 0;
             EXPECT_EQ(OpenWithoutWaiting(QFile::encodeName(file).constData(), O_RDWR | O_CLOEXEC), -1);
             EXPECT_EQ(errno, ENXIO);
         }},
        {"a link to a device, StateOfFile",
         [](const QString& aside) { return QFile::link(QStringLiteral("/dev/null"), aside); },
         [](const QString& file) { EXPECT_FALSE(StateOfFile(file)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("TREMOL.mdb")), aside = dir.filePath(QStringLiteral("aside"));
        QFile made(file);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        made.close();
        ASSERT_TRUE(c.plant(aside));
        int moved = 0;
        SetBetweenLookAndOpen([&](const char* name) {
            if (name == QFile::encodeName(file))
                moved += ::rename(QFile::encodeName(aside).constData(), name) == 0;
        });
        c.open(file);
        SetBetweenLookAndOpen({});
        EXPECT_EQ(moved, 1);
    }
}

// A system call interrupted by a signal is made again, as often as it is interrupted; any
// other failure, and a success, is given back at once.
TEST(FileErrors, AnInterruptedCallIsMadeAgain)
{
    const struct {
        std::vector<int> errors;   // each call's errno, or 0 where it gives 5
        ssize_t result;
        int error;
    } cases[] = {
        {{0}, 5, 0},
        {{EINTR, EINTR, 0}, 5, 0},
        {{EINTR, EAGAIN, 0}, -1, EAGAIN},
    };
    for (const auto& c : cases) {
        std::size_t calls = 0;
        errno = 0;
        const ssize_t result = Uninterrupted([&]() -> ssize_t {
            errno = c.errors[calls++];
            return errno == 0 ? 5 : -1;
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(errno, c.error);
        EXPECT_EQ(calls, c.result == 5 ? c.errors.size() : c.errors.size() - 1);
    }
}

// A file made to be opened by others (a lock) bears its final permissions from the moment
// it has its name, whatever the file-creation mask: one who opens it meanwhile never finds
// a file he may not write, nor one that others may read. Someone watching the name the
// whole time sees no other mode. Files are made until the watcher has caught that many
// of them: when it runs meanwhile is the scheduler's choice.
TEST(NewFiles, AFileOpenedOrMadeBearsItsFinalModeFromItsFirstMoment)
{
    constexpr int FilesToSee = 300, DeadlineMs = 60000;
    QTemporaryDir dir;
    const QString name = dir.filePath("TREMOL.mdb.lock");
    const QByteArray native = QFile::encodeName(name);
    std::atomic<bool> done{false};
    std::atomic<int> made{0}, seen{0}, other{-1};
    std::thread watcher([&] {
        int last = 0;   // the file last seen, by its number
        while (!done) {
            struct stat st {};
            if (::lstat(native.constData(), &st) == 0) {
                if (const int now = made; now != last) {
                    last = now;
                    ++seen;
                }
                if ((st.st_mode & 07777) != 0660)
                    other = int(st.st_mode & 07777);
            }
        }
    });
    const mode_t mask = ::umask(0077);
    QElapsedTimer t;
    t.start();
    while (seen < FilesToSee && other < 0 && t.elapsed() < DeadlineMs) {
        ++made;
        const int fd = OpenOrMakeFile(name, 0660);
        EXPECT_GE(fd, 0);
        if (fd < 0)
            break;
        ::close(fd);
        ::unlink(native.constData());
    }
    ::umask(mask);
    done = true;
    watcher.join();
    EXPECT_EQ(other, -1) << "seen with mode " << std::oct << other;
    EXPECT_GE(seen, FilesToSee) << "the watcher saw " << seen << " of " << made << " files within " << DeadlineMs << " ms";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), QStringList());
}

// On a file system without modes or hard links (FAT) a lock file is made at its name as
// it comes, never through a link planted there, and opened once it is there; a folder for
// all users is made as the file system shows it; both locks are taken, and no partial
// name is left.
TEST(NewFiles, OnAFileSystemWithoutModesOrLinksALockFileIsMadeAtItsName)
{
    for (const FatDriver driver : {FatDriver::Kernel, FatDriver::Fuse}) {
        SCOPED_TRACE(driver == FatDriver::Kernel ? "kernel's driver" : "FUSE");
        QTemporaryDir dir;
        SetMode(dir.path(), 0777);
        const AsOnFat fat(driver);
        const QString lock = dir.filePath("TREMOL.lock"), planted = dir.filePath("planted");
        for (int open = 0; open < 2; ++open) {
            const int fd = OpenOrMakeFile(lock, 0660);
            ASSERT_GE(fd, 0) << std::strerror(errno);
            ::close(fd);
        }
        ASSERT_TRUE(QFile::link(dir.filePath("aim"), planted));
        EXPECT_EQ(OpenOrMakeFile(planted, 0660), -1);
        EXPECT_NO_THROW(CreateSharedFolder(dir.filePath("BENUTZER"), Sharing::EachOwnEntries));
        InstanceLock own;
        EXPECT_TRUE(own.Acquire(lock));
        ReplacementLock saves(dir.filePath("TREMOL.mdb"));
        EXPECT_TRUE(saves.TryLock());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                  (QStringList{"BENUTZER", "planted", "TREMOL.lock", "TREMOL.mdb.lock"}));
    }
}

// On a file system that refuses hard links but keeps modes, a saves' lock file made at its
// name gets the mode and group the linked one gets, whatever the file-creation mask: the
// folder's writers may lock it.
TEST(NewFiles, ALockFileMadeWithoutALinkGetsTheModeAndGroupOfALinkedOne)
{
    // The folder's group is one the process is not in by default where the tests run as
    // root (who may give any group); elsewhere the user's own.
    const gid_t group = ::geteuid() == 0 && !OtherUser::Impossible() ? OtherUser::Gid() : ::getegid();
    for (const bool links : {true, false}) {
        SCOPED_TRACE(links ? "hard links kept" : "hard links refused");
        QTemporaryDir dir;
        ASSERT_EQ(::chown(QFile::encodeName(dir.path()).constData(), uid_t(-1), group), 0);
        SetMode(dir.path(), 0770);
        ModeAndLinkCalls calls;
        if (!links)
            calls.link = [](const char*, const char*) {
                errno = EPERM;
                return -1;
            };
        SetModeAndLinkCalls(calls);
        const mode_t mask = ::umask(0077);
        const QString target = dir.filePath("TREMOL.mdb"), lock = ReplacementLock::LockFile(target);
        bool locked = false;
        EXPECT_NO_THROW(locked = ReplacementLock(target).TryLock());
        ::umask(mask);
        SetModeAndLinkCalls({});
        EXPECT_TRUE(locked);
        EXPECT_EQ(ModeOf(lock) & 07777, 0660u);
        EXPECT_EQ(QFileInfo(lock).groupId(), group);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{"TREMOL.mdb.lock"});
    }
}

// A saves' lock file that an earlier version made open to more than the writers of its
// folder is narrowed by its owner when he opens it; on a file system that keeps no modes
// it is taken as it is.
TEST(NewFiles, AnOldLockFileOpenToMoreThanItsWritersIsNarrowedByItsOwner)
{
    for (const bool fat : {false, true}) {
        SCOPED_TRACE(fat ? "FAT" : "modes kept");
        QTemporaryDir dir;
        SetMode(dir.path(), 02770);
        const QString target = dir.filePath("TREMOL.mdb"), lock = ReplacementLock::LockFile(target);
        QFile old(lock);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.close();
        SetMode(lock, 0664);
        std::optional<AsOnFat> refusing;
        if (fat)
            refusing.emplace(FatDriver::Fuse);
        ReplacementLock saves(target);
        EXPECT_TRUE(saves.TryLock());
        EXPECT_EQ(ModeOf(lock) & 07777, fat ? 0664u : 0660u);
    }
}

// A replacement whose rename fails names the file and the rename's own cause.
TEST(FileOps, AFailedPutInPlaceNamesTheFileAndItsCause)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("projekt"), target = folder + "/TREMOL.mdb";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString partial = NewPartial(target);
    ASSERT_TRUE(QDir(folder).removeRecursively());   // the folder gone meanwhile, the new file with it
    try {
        PutInPlace(partial, target);
        ADD_FAILURE() << "no error";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), VbErr::PathNotFound);
        EXPECT_TRUE(e.text().endsWith(QStringLiteral("Die Datei oder ihr Ordner ist nicht vorhanden.")))
            << e.text().toStdString();
    }
}

// Every folder on a path is walked to from the suite's folder, one held folder after the
// other: a link on the way is followed only where it is the user's own or root's, or lies
// where nobody else may write. In the layout the guide lays out for a group, a colleague's
// link in a folder the group may write is as much another user's as an outsider's in a
// folder everyone may write; a link above the suite (a share) is followed. What the file
// operations make or write on such a path goes through the same walk, so nothing lands in
// the user's own folder the refused link leads to. Something else on the way that is no
// folder is named for what it is.
TEST(HeldFolders, AWalkFollowsOnlyLinksNobodyElseCanHavePutWhereTheyLie)
{
    REQUIRE_GROUP_MEMBERS("links of the members of a group on the way");
    QTemporaryDir dir;
    SetMode(dir.path(), 0755);
    const QString suite = dir.filePath(QStringLiteral("suite")), open = dir.filePath(QStringLiteral("offen"));
    const QString group = suite + QStringLiteral("/gruppe"), his = suite + QStringLiteral("/seins");
    const QString everyones = suite + QStringLiteral("/offen"), privat = dir.filePath(QStringLiteral("privat"));
    for (const QString& folder : {suite, open, everyones, privat, group, his})
        ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(::chown(QFile::encodeName(suite).constData(), 0, ActingAs::Group()), 0);
    SetMode(suite, 03775);
    SetMode(open, 0777);
    SetMode(everyones, 0777);
    // The user's own folders: her private one, and one of the group's.
    const auto give = [](const QString& path, Member member, mode_t mode) {
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), ActingAs::Uid(member), ActingAs::Group()), 0);
        SetMode(path, mode);
    };
    give(privat, Member::User, 0700);
    give(group, Member::User, 02775);
    give(his, Member::Colleague, 0755);
    {
        QFile mine(privat + QStringLiteral("/datei"));
        ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    }
    const QString walkedThrough = QStringLiteral("Zugriff verweigert: %1\r\nDie Verknüpfung gehört Benutzer %2 und "
                                                 "führt zu %3. In einem Ordner, in den auch andere schreiben dürfen, "
                                                 "folgt das Programm nur Verknüpfungen von Ihnen selbst oder vom "
                                                 "Administrator (root); es wurde dort nichts geschrieben.");
    const struct {
        const char* name;
        QString link;   // planted at this path, leading to target
        QString target;
        std::optional<Member> by;   // its owner; root where none
        QString suiteAt;            // the suite's folder as the program names it
        QString refused;            // the walk's refusal, "" where it goes through
    } cases[] = {
        {"her own link in her group's folder", group + "/zu", privat, Member::User, suite, {}},
        {"root's link in her group's folder", group + "/zu", privat, std::nullopt, suite, {}},
        {"a colleague's link in her group's folder", group + "/zu", privat, Member::Colleague, suite,
         walkedThrough.arg(group + "/zu", ActingAs::Name(Member::Colleague), privat)},
        {"a colleague's link in a folder of his own", his + "/zu", privat, Member::Colleague, suite,
         walkedThrough.arg(his + "/zu", ActingAs::Name(Member::Colleague), privat)},
        {"an outsider's link in a folder everyone may write", everyones + "/zu", privat, Member::Outsider, suite,
         walkedThrough.arg(everyones + "/zu", ActingAs::Name(Member::Outsider), privat)},
        {"a colleague's link above the suite, to the suite",
         open + "/suite",
         suite,
         Member::Colleague,
         open + "/suite",
         {}},
        {"the same, where the suite lies elsewhere", open + "/suite", suite, Member::Colleague, group,
         walkedThrough.arg(open + "/suite", ActingAs::Name(Member::Colleague), suite)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(c.link);
        {
            std::optional<ActingAs> owner;
            if (c.by)
                owner.emplace(*c.by);
            ASSERT_TRUE(QFile::link(c.target, c.link));
        }
        SetSuiteFolders({c.suiteAt});
        const ActingAs user(Member::User);
        try {
            const HeldFolder held = HoldFolder(c.link);
            EXPECT_TRUE(c.refused.isEmpty());
            EXPECT_EQ(held.WhereNow(), c.target);
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), VbErr::PermissionDenied);
            EXPECT_EQ(e.text(), c.refused);
        }
        // Whatever is made or written on the way goes through the same walk.
        const QStringList before = QDir(c.target).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        const std::function<void()> writes[] = {
            [&] { CreateFolder(c.link + QStringLiteral("/NEU")); },
            [&] { CreateSharedFolder(c.link + QStringLiteral("/GETEILT"), Sharing::AllEntries); },
            [&] { ReplaceFile(c.link + QStringLiteral("/bild.bmp"), "BM"); },
        };
        for (const auto& write : writes) {
            if (c.refused.isEmpty()) {
                EXPECT_NO_THROW(write());
            } else {
                EXPECT_THROW(write(), VbError);
            }
        }
        if (!c.refused.isEmpty()) {
            EXPECT_EQ(QDir(c.target).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), before);
        }
        for (const QString& made : {QStringLiteral("/NEU"), QStringLiteral("/GETEILT")})
            QDir(c.target + made).removeRecursively();
        QFile::remove(c.target + QStringLiteral("/bild.bmp"));
    }
    SetSuiteFolders({});

    // A held folder's name in a text is shown as its path, where it ends the text too, but
    // not another handle's whose number begins alike.
    const HeldFolder held = HoldFolder(group);
    const QString another = held.name() + QLatin1Char('7');
    EXPECT_EQ(held.Shown(held.name() + QStringLiteral("/x, ") + another + QStringLiteral(": ") + held.name()),
              group + QStringLiteral("/x, ") + another + QStringLiteral(": ") + group);

    // A named pipe or a file where a folder should be: named for what it is.
    const QString pipe = group + QStringLiteral("/rohr"), file = privat + QStringLiteral("/datei");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
    for (const auto& [path, kind] :
         {std::pair{pipe, QStringLiteral("eine benannte Pipe")}, std::pair{file, QStringLiteral("eine Datei")}}) {
        SCOPED_TRACE(kind.toStdString());
        try {
            HoldFolder(path + QStringLiteral("/unten"));
            ADD_FAILURE() << "held";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), VbErr::PathNotFound);
            EXPECT_EQ(e.text(), path + QStringLiteral(": Das ist kein Ordner, sondern ") + kind + QLatin1Char('.'));
        }
    }
}
