/*
 * Keeps a small text file named after the working copy plus ".origin". Its first line is the
 * project database path; key=value lines follow for the base state, its optional stat stamp, the
 * kept flag and a pending state. WriteOrigin emits the keys in a fixed order, and ReadOrigin
 * accepts them in any order and passes over unknown keys. A state is taken back only when its size
 * parsed, its checksum is non-empty and no number on any line failed. A damaged marker therefore
 * yields the path without states.
 */
#include "OriginMarker.h"
#include "platform/files/FileOps.h"
#include <QFile>
#include <climits>

namespace {

// The lines after the path: "key=value", in this order. A reader passes over keys it
// does not know: the stamp's lines came later, after those an older version reads.
const char* const Size = "size";
const char* const Modified = "modified";
const char* const Owner = "owner";
const char* const Checksum = "sha256";
const char* const Device = "device";
const char* const Inode = "inode";
const char* const ChangedNs = "changed-ns";
const char* const ModifiedNs = "modified-ns";
const char* const ChangeCounter = "change-counter";
const char* const WriteAheadLogging = "wal-mode";
const char* const LogSize = "wal-size";
const char* const LogHeader = "wal-header";
const char* const Kept = "kept";
const char* const PendingSize = "pending-size";
const char* const PendingChecksum = "pending-sha256";

// The most a marker holds: the longest path the system takes, and the lines after it.
constexpr qint64 MaxMarkerSize = PATH_MAX + 1024;

} // namespace

QString OriginMarker(const QString& copy)
{
    return copy + QStringLiteral(".origin");
}

Origin ReadOrigin(const QString& copy)
{
    // When nothing is read, or ReadOwnFile refuses the file, the result is the empty Origin, whose
    // projectDb is "".
    const std::optional<QByteArray> text = ReadOwnFile(OriginMarker(copy), MaxMarkerSize);
    if (!text)
        return {};
    // A file ending in '\n' yields an empty last element. It matches no key and leaves ok as it
    // is.
    const QList<QByteArray> lines = text->split('\n');
    Origin origin;
    origin.projectDb = QString::fromUtf8(lines.value(0)).trimmed();
    FileState state, pending;
    FileStamp stamp;
    bool sized = false, pendingSized = false, ok = true;
    int stampParts = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype eq = line.indexOf('=');
        // A line without '=' makes indexOf return -1, so left(-1) keeps the whole line as the key
        // and mid(0) keeps it as the value. Such a line matches only if it is exactly a key name,
        // and a bare "size" then fails to parse and clears ok.
        const QByteArray key = line.left(eq), value = line.mid(eq + 1);
        // Keys that hold no number leave number true; only a failed parse of a numeric key clears
        // it.
        bool number = true;
        if (key == Size)
            state.size = value.toLongLong(&number), sized = number;
        else if (key == Modified)
            state.modifiedMs = value.toLongLong(&number);
        else if (key == Owner)
            state.owner = value.toUInt(&number);
        else if (key == Checksum)
            state.checksum = value;
        else if (key == Device)
            stamp.device = value.toULongLong(&number), ++stampParts;
        else if (key == Inode)
            stamp.inode = value.toULongLong(&number), ++stampParts;
        else if (key == ChangedNs)
            stamp.changedNs = value.toLongLong(&number), ++stampParts;
        else if (key == ModifiedNs)
            stamp.modifiedNs = value.toLongLong(&number), ++stampParts;
        else if (key == ChangeCounter)
            stamp.commits.changeCounter = value.toUInt(&number), ++stampParts;
        else if (key == WriteAheadLogging)
            stamp.commits.writeAheadLogging = value == "1", ++stampParts;
        else if (key == LogSize)
            stamp.commits.logSize = value.toLongLong(&number), ++stampParts;
        else if (key == LogHeader)
            stamp.commits.logHeader = value, ++stampParts;
        else if (key == Kept)
            origin.kept = value == "1";
        else if (key == PendingSize)
            pending.size = value.toLongLong(&number), pendingSized = number;
        else if (key == PendingChecksum)
            pending.checksum = value;
        // One failed number anywhere clears ok for the whole file, which drops both base and
        // pending; kept and projectDb still stand.
        ok = ok && number;
    }
    // A stamp without the marks of commits (an older version's) is not whole: the file is
    // read at the next check.
    if (stampParts == 8)
        state.stamp = stamp;
    // For example, "size=12" and "sha256=ab" alone give a base of size 12 without a stamp.
    // "size=12" without a checksum gives no base.
    if (ok && sized && !state.checksum.isEmpty())
        origin.base = state;
    if (ok && pendingSized && !pending.checksum.isEmpty())
        origin.pending = pending;
    return origin;
}

void WriteOrigin(const QString& copy, const Origin& origin)
{
    // Lines follow the reader's key order. The stamp is written only inside a base, so a marker
    // without a base never has stamp lines.
    QByteArray text = origin.projectDb.toUtf8() + '\n';
    if (origin.base) {
        const FileState& s = *origin.base;
        text += QByteArray(Size) + '=' + QByteArray::number(qint64(s.size)) + '\n';
        text += QByteArray(Modified) + '=' + QByteArray::number(qint64(s.modifiedMs)) + '\n';
        text += QByteArray(Owner) + '=' + QByteArray::number(s.owner) + '\n';
        text += QByteArray(Checksum) + '=' + s.checksum + '\n';
        if (s.stamp) {
            text += QByteArray(Device) + '=' + QByteArray::number(qulonglong(s.stamp->device)) + '\n';
            text += QByteArray(Inode) + '=' + QByteArray::number(qulonglong(s.stamp->inode)) + '\n';
            text += QByteArray(ChangedNs) + '=' + QByteArray::number(qint64(s.stamp->changedNs)) + '\n';
            text += QByteArray(ModifiedNs) + '=' + QByteArray::number(qint64(s.stamp->modifiedNs)) + '\n';
            const CommitMarks& commits = s.stamp->commits;
            text += QByteArray(ChangeCounter) + '=' + QByteArray::number(commits.changeCounter) + '\n';
            // wal-mode is written as "1" or "0", and the reader takes only "1" as true.
            text += QByteArray(WriteAheadLogging) + '=' + (commits.writeAheadLogging ? "1" : "0") + '\n';
            text += QByteArray(LogSize) + '=' + QByteArray::number(qint64(commits.logSize)) + '\n';
            text += QByteArray(LogHeader) + '=' + commits.logHeader + '\n';
        }
    }
    // Only a true kept is written; a missing line reads back as false.
    if (origin.kept)
        text += QByteArray(Kept) + "=1\n";
    // The pending state is written whether or not there is a base.
    if (origin.pending) {
        text += QByteArray(PendingSize) + '=' + QByteArray::number(qint64(origin.pending->size)) + '\n';
        text += QByteArray(PendingChecksum) + '=' + origin.pending->checksum + '\n';
    }
    WriteOwnFile(OriginMarker(copy), text);
}

void RemoveOrigin(const QString& copy)
{
    // Removing a marker that does not exist has nothing to do; the result of QFile::remove is not
    // used.
    QFile::remove(OriginMarker(copy));
}
