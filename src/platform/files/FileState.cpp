#include "platform/files/FileState.h"
#include "platform/files/FileOps.h"
#include "platform/runtime/Locale.h"
#include "platform/runtime/VbError.h"
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace {

FileId IdOf(const struct stat& st)
{
    return {uint64_t(st.st_dev), uint64_t(st.st_ino)};
}

// A look at a file, links followed; false when there is none.
bool Look(const QString& path, struct stat& st)
{
    return !path.contains(QChar(0)) && ::stat(NativePath(path).constData(), &st) == 0;
}

// A look at the entry at a name, a link not followed; false when there is none.
bool LookAtEntry(const QString& path, struct stat& st)
{
    return !path.contains(QChar(0)) && ::lstat(NativePath(path).constData(), &st) == 0;
}

// Whether a link at a name is followed.
enum class AtName { LinkFollowed, NothingFollowed };

// A regular file open for reading, for as long as this lives. A file this process has open
// already (held by SQLite against writers) is read through that descriptor: closing
// another one would give up SQLite's locks on it. Otherwise it is looked at before it is
// opened, and opened without waiting, in case a pipe took the name meanwhile.
class OpenToRead {
public:
    explicit OpenToRead(const QString& path, AtName atName = AtName::LinkFollowed)
    {
        const bool follow = atName == AtName::LinkFollowed;
        struct stat look {};
        if (follow ? !Look(path, look) : !LookAtEntry(path, look))
            return;
        if (!S_ISREG(look.st_mode))
            return;
        own_ = OwnDescriptorOn(look);
        fd_ = own_ >= 0 ? own_
                        : OpenWithoutWaiting(NativePath(path).constData(),
                                             O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
        if (fd_ >= 0 && (::fstat(fd_, &st_) != 0 || !S_ISREG(st_.st_mode)))
            Close();
    }
    ~OpenToRead() { Close(); }
    OpenToRead(const OpenToRead&) = delete;
    OpenToRead& operator=(const OpenToRead&) = delete;
    int fd() const { return fd_; }
    const struct stat& st() const { return st_; }

private:
    void Close()
    {
        if (fd_ >= 0 && fd_ != own_)
            ::close(fd_);
        fd_ = -1;
    }
    int fd_ = -1;
    int own_ = -1;
    struct stat st_ {};
};

// The log of write-ahead logging beside a database: where SQLite looks for it, beside the
// file the database's links lead to. Its size and header, which every commit into it or
// new start of it changes; an entry there that is no regular file is not opened, nor
// what a link there leads to, which SQLite never follows either.
void LookAtLog(const QString& database, CommitMarks& marks)
{
    const QString log = LinkedFile(database) + QStringLiteral("-wal");
    struct stat st {};
    if (!LookAtEntry(log, st))
        return;
    marks.logSize = int64_t(st.st_size);
    const OpenToRead file(log, AtName::NothingFollowed);
    char header[32] = {};
    if (S_ISREG(st.st_mode) && file.fd() >= 0
        && Uninterrupted([&] { return ::pread(file.fd(), header, sizeof header, 0); }) == ssize_t(sizeof header))
        marks.logHeader = QByteArray(header, int(sizeof header)).toHex();
}

// What a commit of SQLite's changes in the file open as fd (its header, read at its offset
// so that a descriptor shared with SQLite is not moved) and beside it.
CommitMarks CommitMarksOf(int fd, const QString& path)
{
    CommitMarks marks;
    unsigned char header[28] = {};
    if (Uninterrupted([&] { return ::pread(fd, header, sizeof header, 0); }) == ssize_t(sizeof header)) {
        marks.changeCounter = uint32_t(header[24]) << 24 | uint32_t(header[25]) << 16 | uint32_t(header[26]) << 8
                              | uint32_t(header[27]);
        marks.writeAheadLogging = header[18] == 2 || header[19] == 2;
    }
    LookAtLog(path, marks);
    return marks;
}

// The stamp of the file open as fd, which st tells of, at path.
FileStamp StampOf(int fd, const struct stat& st, const QString& path)
{
    const auto ns = [](const timespec& t) { return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
    return {uint64_t(st.st_dev), uint64_t(st.st_ino), ns(st.st_ctim), ns(st.st_mtim), CommitMarksOf(fd, path)};
}

FileStamp StampOf(const OpenToRead& file, const QString& path)
{
    return StampOf(file.fd(), file.st(), path);
}

// SHA-256 of the file open as fd, in hexadecimal, by the system's crypto library (which
// uses the processor's SHA instructions where it has them); nothing on a read error. Read
// at offsets, so that a descriptor shared with SQLite is read without moving it.
std::optional<QByteArray> Sha256(int fd)
{
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1)
        return std::nullopt;
    std::vector<char> buffer(1 << 20);
    ssize_t n = 0;
    for (off_t offset = 0; (n = Uninterrupted([&] { return ::pread(fd, buffer.data(), buffer.size(), offset); })) > 0;
         offset += n)
        if (EVP_DigestUpdate(ctx.get(), buffer.data(), size_t(n)) != 1)
            return std::nullopt;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (n != 0 || EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1)
        return std::nullopt;
    return QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex();
}

} // namespace

std::optional<FileState> StateOfFile(const QString& path)
{
    // A name no file has (one with a NUL) describes none, rather than the file its part
    // names. One open file for every part, so that they describe the same file even while
    // another writer renames a new one into its place.
    const OpenToRead file(path);
    if (file.fd() < 0)
        return std::nullopt;
    const std::optional<QByteArray> checksum = Sha256(file.fd());
    if (!checksum)
        return std::nullopt;
    const struct stat& st = file.st();
    FileState state{int64_t(st.st_size), int64_t(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000,
                    uint32_t(st.st_uid), *checksum, StampOf(file, path)};
    // Written while it was read: the checksum is of neither state, and the next check
    // reads the file again.
    struct stat after {};
    if (::fstat(file.fd(), &after) != 0 || !(StampOf(file.fd(), after, path) == *state.stamp)
        || after.st_size != st.st_size)
        state.stamp.reset();
    return state;
}

namespace {

QString NoRegularFileText(const QString& path, const struct stat& st)
{
    return ShownPath(path) + QStringLiteral(": ")
           + ProgramText("It is no regular file but ", "Sie ist keine gewöhnliche Datei, sondern ")
           + EntryText(path, st) + QLatin1Char('.');
}

}   // namespace

void RefuseNoRegularFile(const QString& path)
{
    struct stat st {};
    if (!Look(path, st) || S_ISREG(st.st_mode))
        return;
    throw VbError(VbErr::FileAccess, NoRegularFileText(path, st));
}

QStringList FilesBeside(const QString& database)
{
    return {database + QStringLiteral("-journal"), database + QStringLiteral("-wal"),
            database + QStringLiteral("-shm")};
}

QString NoRegularFileBesideText(const QString& database)
{
    for (const QString& beside : FilesBeside(database)) {
        struct stat st {};
        if (LookAtEntry(beside, st) && !S_ISREG(st.st_mode))
            return NoRegularFileText(beside, st)
                   + ProgramText(" The database beside it is not opened while it is there: it must be removed (by "
                                 "its owner or the administrator), then the database opens again.",
                                 " Die Datenbank daneben wird nicht geöffnet, solange sie dort liegt: sie muss "
                                 "entfernt werden (von ihrem Besitzer oder dem Administrator), dann lässt sich die "
                                 "Datenbank wieder öffnen.");
    }
    return QString();
}

void RefuseNoRegularFilesBeside(const QString& database)
{
    const QString text = NoRegularFileBesideText(database);
    if (!text.isEmpty())
        throw VbError(VbErr::FileAccess, text);
}

QString NowAtNameText(const QString& database)
{
    struct stat st {};
    if (!LookAtEntry(database, st))
        return ProgramText("Nothing lies at its name now.", "An ihrem Namen liegt jetzt nichts.");
    return ProgramText("At its name lies now ", "An ihrem Namen liegt jetzt ") + EntryText(database, st)
           + QLatin1Char('.');
}

void RefuseJournalIntoFileOfManyNames(const QString& database)
{
    struct stat st {};
    if (!Look(database, st) || !S_ISREG(st.st_mode) || st.st_nlink <= 1)
        return;
    for (const QString& beside : FilesBeside(database).mid(0, 2)) {   // the journal and the log
        struct stat entry {};
        if (!LookAtEntry(beside, entry))
            continue;
        throw VbError(VbErr::FileAccess,
                      database + QStringLiteral(": ")
                          + ProgramText("The file has %1 names (hard links), and beside it lies %2: rolled back or "
                                        "taken in, it would be written into the file under each of its names. The "
                                        "file is not opened and stays as it is until that is removed (by its owner "
                                        "or the administrator) or the file's other names are.",
                                        "Die Datei hat %1 Namen (harte Verknüpfungen), und neben ihr liegt %2: "
                                        "zurückgespielt oder übernommen, würde es unter jedem ihrer Namen in die "
                                        "Datei geschrieben. Die Datei wird nicht geöffnet und bleibt unverändert, "
                                        "bis es (von seinem Besitzer oder dem Administrator) entfernt ist oder ihre "
                                        "anderen Namen es sind.")
                                .arg(qulonglong(st.st_nlink))
                                .arg(beside));
    }
}

std::optional<FileState> ChangedSince(const QString& path, const FileState& known)
{
    if (known.stamp && !known.stamp->commits.writeAheadLogging) {
        const OpenToRead file(path);
        if (file.fd() >= 0 && file.st().st_size == known.size && StampOf(file, path) == *known.stamp)
            return std::nullopt;
    }
    std::optional<FileState> now = StateOfFile(path);
    if (now && now->sameContent(known))
        now.reset();
    return now;
}

FileState MovedTo(FileState state, const QString& path)
{
    const OpenToRead file(path);
    std::optional<FileStamp> now;
    if (state.stamp && file.fd() >= 0 && file.st().st_size == state.size)
        now = StampOf(file, path);
    const bool same = now && now->device == state.stamp->device && now->inode == state.stamp->inode
                      && now->modifiedNs == state.stamp->modifiedNs
                      && now->commits.changeCounter == state.stamp->commits.changeCounter;
    state.stamp = same ? now : std::nullopt;
    return state;
}

std::optional<FileId> FileIdOf(const QString& path)
{
    struct stat st {};
    if (!Look(path, st))
        return std::nullopt;
    return IdOf(st);
}

std::optional<FileIdentity> IdentityOf(const QString& path)
{
    struct statx st {};
    if (path.contains(QChar(0)) || ::statx(AT_FDCWD, NativePath(path).constData(), 0, STATX_INO | STATX_BTIME, &st) != 0
        || !(st.stx_mask & STATX_BTIME))
        return std::nullopt;
    return FileIdentity{{uint64_t(makedev(st.stx_dev_major, st.stx_dev_minor)), uint64_t(st.stx_ino)},
                        int64_t(st.stx_btime.tv_sec) * 1'000'000'000 + st.stx_btime.tv_nsec};
}

std::optional<FileId> FileOpenedBy(const QString& path, const std::function<void()>& open)
{
    // The file the name shows is held meanwhile, so that no file made after it can take
    // its inode and pass for it. A handle on the entry alone: it neither reads the file
    // nor waits on a pipe.
    struct Held {
        int fd;
        ~Held()
        {
            if (fd >= 0)
                ::close(fd);
        }
    };
    const Held held{path.contains(QChar(0)) ? -1 : ::open(NativePath(path).constData(), O_PATH | O_CLOEXEC)};
    struct stat before {};
    const bool known = held.fd >= 0 && ::fstat(held.fd, &before) == 0;
    open();
    const std::optional<FileId> after = FileIdOf(path);
    if (!known || after != IdOf(before))
        return std::nullopt;
    return after;
}
