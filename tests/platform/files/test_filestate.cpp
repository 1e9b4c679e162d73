// What a file held at a moment, and whether it changed since: a file nobody touched is
// known by a look at it, without reading it; anything else is read and compared by its
// checksum, which is the one earlier versions kept.
#include "platform/files/FileState.h"
#include "support/FolderWatch.h"
#include "support/TestHelpers.h"
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

} // namespace

TEST(FileState, TheChecksumIsTheSha256OfTheBytesAsKeptBefore)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TREMOL.mdb"));
    QByteArray bytes;
    for (int i = 0; i < 3'000'000; ++i)
        bytes += char(i * 7 % 251);
    Write(path, bytes);
    const std::optional<FileState> state = StateOfFile(path);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->checksum, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(state->size, bytes.size());
    ASSERT_TRUE(state->stamp);
    EXPECT_FALSE(StateOfFile(dir.filePath(QStringLiteral("fehlt"))));
}

// What ChangedSince reads shows in a state whose checksum no file has: it is taken for
// the file's only while the look at the file still fits it.
TEST(FileState, OnlyAFileWhoseLookChangedIsRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TREMOL.mdb"));
    Write(path, "erster Stand");
    const FileState first = *StateOfFile(path);
    FileState untrue = first;
    untrue.checksum = QByteArray(64, '0');

    // Untouched: not read.
    EXPECT_FALSE(ChangedSince(path, untrue));
    EXPECT_FALSE(ChangedSince(path, first));
    // Without a stamp (a state an older version kept) it is read.
    FileState older = untrue;
    older.stamp.reset();
    EXPECT_TRUE(ChangedSince(path, older));
    FileState olderTrue = first;
    olderTrue.stamp.reset();
    EXPECT_FALSE(ChangedSince(path, olderTrue));

    // Touched but the same bytes: read, and found the same.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    f.close();
    EXPECT_TRUE(ChangedSince(path, untrue));
    EXPECT_FALSE(ChangedSince(path, first));

    // Written, the size and even the modification time as before: read, and changed.
    Write(path, "zweiter Std.");
    const timespec times[2] = {{0, UTIME_OMIT},
                               {time_t(first.stamp->modifiedNs / 1'000'000'000), long(first.stamp->modifiedNs % 1'000'000'000)}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    const std::optional<FileState> changed = ChangedSince(path, first);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->checksum, QCryptographicHash::hash("zweiter Std.", QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(changed->modifiedMs, first.modifiedMs);

    // Replaced by another file of the same bytes: read, and found the same.
    const QString other = dir.filePath(QStringLiteral("neu"));
    Write(other, "erster Stand");
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
    EXPECT_FALSE(ChangedSince(path, first));
    EXPECT_TRUE(ChangedSince(path, untrue));
}

// Where the file system keeps a file's look through a write in place (the FUSE FAT driver
// keeps its size and times), SQLite's commits still show in what the look reads of the
// database: the change counter in its header, the log of write-ahead logging beside it. A
// state that tells the file's look except for one of these is read; a database in
// write-ahead logging, whose commits need not move the counter, is read every time.
TEST(FileState, TheLookOfADatabaseTakesInTheMarksOfItsCommits)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TREMOL.mdb"));
    const auto exec = [&](const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);
    };
    exec("PRAGMA journal_mode=DELETE; CREATE TABLE t(x); INSERT INTO t VALUES (1)");
    const FileState first = *StateOfFile(path);
    ASSERT_TRUE(first.stamp);
    EXPECT_EQ(first.stamp->commits.changeCounter, 2u);   // the table made, the row added
    EXPECT_FALSE(first.stamp->commits.writeAheadLogging);
    EXPECT_EQ(first.stamp->commits.logSize, -1);
    FileState untrue = first;
    untrue.checksum = QByteArray(64, '0');   // shows a read
    EXPECT_FALSE(ChangedSince(path, untrue));

    // Each mark as a commit moves it, the rest of the look kept.
    FileState counter = untrue;
    ++counter.stamp->commits.changeCounter;
    EXPECT_TRUE(ChangedSince(path, counter));
    FileState logging = untrue;
    logging.stamp->commits.writeAheadLogging = true;
    EXPECT_TRUE(ChangedSince(path, logging));
    const QString wal = path + QStringLiteral("-wal");
    QFile log(wal);
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write(QByteArray(32, '\x01'));
    log.close();
    EXPECT_TRUE(ChangedSince(path, untrue));
    const FileState withLog = *StateOfFile(path);
    EXPECT_EQ(withLog.stamp->commits.logSize, 32);
    EXPECT_EQ(withLog.stamp->commits.logHeader, QByteArray(32, '\x01').toHex());
    ASSERT_TRUE(QFile::remove(wal));
    // A link at the log's name is looked at, never followed (nor does SQLite follow one
    // there): what it leads to, another user's file or one of the user's own, is not opened.
    const QString elsewhere = dir.filePath(QStringLiteral("anderswo"));
    ASSERT_TRUE(QDir().mkdir(elsewhere));
    Write(elsewhere + QStringLiteral("/log"), QByteArray(32, '\x02'));
    ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral("/log"), wal));
    {
        FolderWatch watch(elsewhere);
        const FileState linked = *StateOfFile(path);
        EXPECT_TRUE(linked.stamp->commits.logHeader.isEmpty());
        EXPECT_EQ(watch.Touched(), QStringList());
    }
    ASSERT_TRUE(QFile::remove(wal));

    // In write-ahead logging, with commits in the log: every look reads the file.
    exec("PRAGMA journal_mode=WAL; UPDATE t SET x=2");
    const FileState inLog = *StateOfFile(path);
    EXPECT_TRUE(inLog.stamp->commits.writeAheadLogging);
    EXPECT_GT(inLog.stamp->commits.logSize, 32);
    FileState untrueInLog = inLog;
    untrueInLog.checksum = QByteArray(64, '0');
    EXPECT_TRUE(ChangedSince(path, untrueInLog));
    EXPECT_FALSE(ChangedSince(path, inLog));
}

// A new file's state taken before it is renamed into place, its permissions set on the
// way: after the move it is known by a look again; a file written since is not.
TEST(FileState, AMovedFileIsKnownByItsNewStamp)
{
    QTemporaryDir dir;
    const QString partial = dir.filePath(QStringLiteral("TREMOL.mdb.partial-1-00000001"));
    const QString path = dir.filePath(QStringLiteral("TREMOL.mdb"));
    Write(partial, "gespeichert");
    FileState written = *StateOfFile(partial);
    ASSERT_EQ(::chmod(QFile::encodeName(partial).constData(), 0640), 0);
    ASSERT_EQ(::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()), 0);
    written.checksum = QByteArray(64, '0');   // shows a read
    EXPECT_TRUE(ChangedSince(path, written));
    const FileState moved = MovedTo(written, path);
    ASSERT_TRUE(moved.stamp);
    EXPECT_FALSE(ChangedSince(path, moved));

    Write(path, "von anderen");
    EXPECT_FALSE(MovedTo(written, path).stamp);
    EXPECT_FALSE(MovedTo(written, dir.filePath(QStringLiteral("fehlt"))).stamp);
}

// The file an open by name opened is the one the name showed before and after it; when
// another file took the name meanwhile (a save renaming its new file into place), which
// of them was opened is not known.
TEST(FileState, TheFileAnOpenByNameOpenedIsKnownOnlyWhileTheNameKeptIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TREMOL.mdb"));
    const QString other = dir.filePath(QStringLiteral("neu"));
    Write(path, "alt");
    Write(other, "neu");
    const std::optional<FileId> old = FileIdOf(path);
    ASSERT_TRUE(old);
    EXPECT_EQ(FileOpenedBy(path, [] {}), old);
    EXPECT_FALSE(FileOpenedBy(path, [&] {
        ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
    }));
    EXPECT_NE(FileIdOf(path), old);
    EXPECT_FALSE(FileOpenedBy(dir.filePath(QStringLiteral("fehlt")), [] {}));
    EXPECT_FALSE(FileIdOf(dir.filePath(QStringLiteral("fehlt"))));
}
