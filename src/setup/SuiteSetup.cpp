#include "SuiteSetup.h"
#include "SchemaText.h"
#include "platform/database/Ado.h"
#include "platform/database/DatabaseFiles.h"
#include "platform/files/FileOps.h"
#include "platform/runtime/Locale.h"
#include "platform/runtime/System.h"
#include "platform/runtime/VbError.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <sqlite3.h>
#include <sys/stat.h>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

const QString Project0 = QStringLiteral("TE0000.00");
const QString Project1 = QStringLiteral("TE0001.00");

// A user as a command takes him: the login name, else the number.
QString LoginOf(uid_t uid)
{
    const QString name = UserNameOf(uid);
    return name.isEmpty() ? QString::number(uid) : name;
}

// A folder of the suite in which each user keeps folders of his own, and its words: the
// users' folder (each user's folder) and the projects' folder (each user's project folders).
struct OwnEntriesFolder {
    const char* ownsEnglish;
    const char* ownsGerman;
    const char* ownsAsAllEnglish;
    const char* ownsAsAllGerman;
    const char* othersEnglish;
    const char* othersGerman;
};

const OwnEntriesFolder UsersFolder{
    " owns the users' folder and may rename every user's folder in it: ",
    " besitzt den Benutzerordner und darf darin die Ordner aller Benutzer umbenennen: ",
    " owns the users' folder and, as every other user, may rename every user's folder in it: ",
    " besitzt den Benutzerordner und darf darin, wie jeder andere Benutzer, die Ordner aller Benutzer umbenennen: ",
    "Other users may rename every user's folder in the users' folder: ",
    "Andere Benutzer dürfen im Benutzerordner die Ordner aller Benutzer umbenennen: ",
};

const OwnEntriesFolder ProjectsFolder{
    " owns the projects' folder and may rename every user's project folder in it: ",
    " besitzt den Ordner der Projekte und darf darin die Projektordner aller Benutzer umbenennen: ",
    " owns the projects' folder and, as every other user, may rename every user's project folder in it: ",
    " besitzt den Ordner der Projekte und darf darin, wie jeder andere Benutzer, die Projektordner aller Benutzer "
    "umbenennen: ",
    "Other users may rename every user's project folder in the projects' folder: ",
    "Andere Benutzer dürfen im Ordner der Projekte die Projektordner aller Benutzer umbenennen: ",
};

// Who may rename the folders of all users in such a folder besides those who may anyway
// (an administrator, the suite folder's owner): its owner, when another user made it (a
// suite laid out before the set-up or the administrator made it), and everybody who may
// write it when it lacks the sticky bit; and what the owner or an administrator must do.
// Nothing when nobody may.
QString OwnEntriesRisk(const QString& path, const QString& suite, const OwnEntriesFolder& words)
{
    struct stat folder {};
    struct stat root {};
    if (::stat(NativePath(path).constData(), &folder) != 0 || ::stat(NativePath(suite).constData(), &root) != 0)
        return QString();
    const bool open = (folder.st_mode & (S_IWGRP | S_IWOTH)) && !(folder.st_mode & S_ISVTX);
    const bool foreign = folder.st_uid != 0 && folder.st_uid != root.st_uid;
    const QString owner = LoginOf(folder.st_uid);
    if (foreign)
        return ProgramText("User ", "Der Benutzer ") + owner
               + (open ? ProgramText(words.ownsAsAllEnglish, words.ownsAsAllGerman)
                       : ProgramText(words.ownsEnglish, words.ownsGerman))
               + path
               + ProgramText(". An administrator should give it to the owner of the suite folder (chown ",
                             ". Ein Administrator sollte ihn dem Eigentümer des Suite-Ordners übergeben (chown ")
               + LoginOf(root.st_uid) + QLatin1Char(')')
               + (open ? ProgramText(" and give it the sticky bit (chmod +t).",
                                     " und ihm das Sticky-Bit geben (chmod +t).")
                       : QStringLiteral("."));
    if (!open)
        return QString();
    const QString head = ProgramText(words.othersEnglish, words.othersGerman) + path + QLatin1Char('.');
    // There the bit cannot be given: only another mount helps.
    const QString fileSystem = FileSystemOf(path);
    if (IsFat(fileSystem))
        return head + QLatin1Char(' ')
               + (&words == &UsersFolder
                      ? UsersFolderOnFatText(fileSystem)
                      : ProgramText("Its file system (", "Sein Dateisystem (") + fileSystem
                            + ProgramText(") has no sticky bit: only a mount that lets nobody else write prevents it.",
                                          ") kennt kein Sticky-Bit: das verhindert nur eine Einbindung, in der kein "
                                          "anderer schreiben darf."));
    return head + ProgramText(" Its owner ", " Sein Eigentümer ") + owner
           + ProgramText(" should give it the sticky bit (chmod +t).", " sollte ihm das Sticky-Bit geben (chmod +t).");
}

// That others may rename the entries of the suite folder, and what its owner should do:
// on FAT, which has no sticky bit, only another mount helps.
QString SuiteFolderRisk(const QString& suite)
{
    const QString fileSystem = FileSystemOf(suite);
    return (IsFat(fileSystem)
                ? ProgramText("Other users may rename the entries of the suite folder; its file system (",
                              "Andere Benutzer dürfen die Einträge des Suite-Ordners umbenennen; sein Dateisystem (")
                      + fileSystem
                      + ProgramText(") has no sticky bit, only a mount that lets nobody else write prevents it: ",
                                    ") kennt kein Sticky-Bit, das verhindert nur eine Einbindung, in der kein anderer "
                                    "schreiben darf: ")
                : ProgramText("Other users may rename the entries of the suite folder; its owner should give it the "
                              "sticky bit (chmod +t): ",
                              "Andere Benutzer dürfen die Einträge des Suite-Ordners umbenennen; sein Eigentümer sollte "
                              "ihm das Sticky-Bit geben (chmod +t): "))
           + suite;
}

struct Point {
    float x, z;
};
struct Layer {
    float z, kf;   // depth of the boundary, permeability of the soil above it
};
struct Side {
    std::vector<Layer> layers;
    std::vector<Point> flowLine;
    std::vector<Point> outline;
};
struct ExampleRecord {
    int32_t id;
    const char* ken;
    const char* kom;
    bool active;
    float zgwls, zgwrs;
    Side left, right;
};

// Complete input of two records: the worked example of the calculation and a
// sheet-pile wall (tip at 12 m, both faces meet there) with three layers of
// different permeability on each side and the water 2 m higher on the left.
const std::vector<ExampleRecord>& ExampleRecords()
{
    static const std::vector<ExampleRecord> records = {
        {1, "Beispiel", "Rechenbeispiel: Bauwerk bis 6 m, drei Grenzen", true, -2.0f, 0.0f,
         {{{0.0f, 0.0f}, {3.0f, 0.0001f}, {10.0f, 0.00001f}}, {{0.0f, 0.0f}, {0.0f, 6.0f}}, {{0.0f, -3.0f}, {0.0f, 6.0f}}},
         {{{0.0f, 0.0f}, {3.0f, 0.0001f}, {10.0f, 0.00001f}}, {{4.0f, 0.0f}, {4.0f, 6.0f}}, {{4.0f, -3.0f}, {4.0f, 6.0f}}}},
        {2, "Spundwand", "Spundwand, je Seite drei Schichten, GW links +2 m", false, 1.0f, 3.0f,
         {{{0.0f, 0.0f}, {4.0f, 0.0002f}, {9.0f, 0.00005f}, {15.0f, 0.000001f}},
          {{0.0f, 1.0f}, {0.0f, 12.0f}},
          {{0.0f, -1.0f}, {0.0f, 12.0f}}},
         {{{3.0f, 0.0f}, {6.0f, 0.0002f}, {9.0f, 0.00005f}, {15.0f, 0.000001f}},
          {{0.0f, 3.0f}, {0.0f, 12.0f}},
          {{0.0f, -1.0f}, {0.0f, 12.0f}}}},
    };
    return records;
}

void InsertRow(Connection& cnn, const QString& table, const QStringList& columns, const std::vector<Variant>& values)
{
    cnn.Execute(QStringLiteral("INSERT INTO [%1] ([%2]) VALUES (%3)")
                    .arg(table, columns.join(QStringLiteral("],[")),
                         QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                values);
}

void WriteSide(Connection& cnn, int32_t id, int16_t side, const Side& s)
{
    for (size_t i = 0; i < s.layers.size(); ++i)
        InsertRow(cnn, QStringLiteral("E3"), {QStringLiteral("ID"), QStringLiteral("K"), QStringLiteral("I1"), QStringLiteral("Z"), QStringLiteral("KF")},
                  {id, side, int32_t(i), s.layers[i].z, s.layers[i].kf});
    struct Line {
        const char* table;
        const char* number;
        const std::vector<Point>& points;
    };
    for (const Line& line : {Line{"E4", "I2", s.flowLine}, Line{"E5", "I3", s.outline}}) {
        for (size_t i = 0; i < line.points.size(); ++i)
            InsertRow(cnn, QLatin1String(line.table), {QStringLiteral("ID"), QStringLiteral("K"), QLatin1String(line.number), QStringLiteral("X"), QStringLiteral("Z")},
                      {id, side, int32_t(i), line.points[i].x, line.points[i].z});
    }
}

// Puts a finished file at its place in one step; on failure the target stays as it
// was and the partial file is removed.
void RenameIntoPlace(const QString& partial, const QString& target)
{
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(partial);
        throw VbError(VbErr::PermissionDenied, ProgramText("Cannot replace: ", "Ersetzen nicht möglich: ") + target);
    }
    SyncFile(QFileInfo(target).absolutePath());
}

// Gives the owner of a file the right to run it (mode), naming the file as shown. A file
// system that keeps no modes (FAT) shows the file with those its mount gives: whether
// the user may run the program there is told by the check at the end.
void MakeRunnable(const QString& file, const QString& shown, mode_t mode)
{
    try {
        (void)SetOwnMode(file, mode);
    } catch (const VbError& e) {
        throw VbError(e.number(), ProgramText("Cannot make the file executable: ", "Datei kann nicht ausführbar gemacht werden: ") + shown);
    }
}

// Gives a file of the suite what its folder lets the others have (sharing), naming the
// file as shown when it cannot.
void GiveFolderSharing(const QString& file, const QString& shown, FileSharing sharing)
{
    if (ShareLikeFolder(file, sharing))
        return;
    const int error = errno;
    throw VbError(FileErrorNumber(error, VbErr::FileNotFound),
                  ProgramText("Cannot set the permissions of the file: ", "Rechte der Datei können nicht gesetzt werden: ")
                      + shown);
}

// Copies a file of the program folder into place, whatever lay at its name: whoever may
// read the folder may read it, and run it when it is a program (run); nobody but its
// maker writes it.
void CopyIntoProgramFolder(const QString& source, const QString& target, bool run)
{
    QFile from(source);
    struct stat st {};
    QByteArray content;
    if (from.open(QIODevice::ReadOnly) && ::fstat(from.handle(), &st) == 0)
        content = from.readAll();
    if (!from.isOpen() || from.error() != QFileDevice::NoError || content.size() != st.st_size)
        throw VbError(VbErr::PermissionDenied, ProgramText("Cannot copy: ", "Kopieren nicht möglich: ") + source + QStringLiteral(" -> ") + target);
    WriteOwnFile(target, content, [&](const QString& partial) {
        if (run)
            MakeRunnable(partial, target, (st.st_mode & 0777) | S_IXUSR);
        GiveFolderSharing(partial, target, FileSharing::ReadRun);
    });
}

// Makes a database at a temporary name beside the target, fills it, and only
// then puts it in place, so that no half-written database is ever left. The others
// may use it as sharing says, as far as its folder lets them.
template <typename Fill>
void CreateDatabaseAt(const QString& path, const char* schema, FileSharing sharing, Fill fill)
{
    const QString partial = path + QStringLiteral(".new");
    QFile::remove(partial);
    try {
        CreateDatabase(partial, schema);
        {
            auto cnn = OpenDatabase(partial);
            cnn->Execute(QStringLiteral("BEGIN"));
            fill(*cnn);
            cnn->Execute(QStringLiteral("COMMIT"));
            cnn->Close();
        }
        GiveFolderSharing(partial, path, sharing);
        RenameIntoPlace(partial, path);
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
}

// Takes the group's and others' write from a file or folder of the user's own (one a
// link names included); true when it took it. Another user's, or one on a file system
// that keeps no modes, stays as it is.
bool TakeOthersWrite(const QString& path)
{
    struct stat st {};
    return ::stat(NativePath(path).constData(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))
           && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH))
           && SetOwnMode(path, st.st_mode & 07777 & ~mode_t(S_IWGRP | S_IWOTH));
}

// A program folder laid out before under a file-creation mask that left the group or
// others write there: the folder and its maker's files in it lose that, so that nobody
// but him puts a program of his own in the place of the suite's. The paths it took it
// from.
QStringList TakeOthersWriteFromProgramFolder(const QString& program)
{
    QStringList taken;
    if (!FolderExists(program))
        return taken;
    // The folder first: its files are then listed as nobody else may change them.
    if (TakeOthersWrite(program))
        taken << program;
    const QDir folder(program);
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name)) {
        const QString file = folder.filePath(name);
        if (TakeOthersWrite(file))
            taken << file;
    }
    return taken;
}

// Whose an entry of the program folder is (a link's own owner, not its target's), when
// that is another user than owner and no administrator.
std::optional<uid_t> ForeignOwner(const QString& path, uid_t owner)
{
    struct stat st {};
    if (::lstat(NativePath(path).constData(), &st) != 0 || st.st_uid == owner || st.st_uid == 0)
        return std::nullopt;
    return st.st_uid;
}

// The entries of the program folder that belong to other users than owner, and whose each is.
std::vector<std::pair<QString, uid_t>> ForeignEntries(const QString& program, uid_t owner)
{
    std::vector<std::pair<QString, uid_t>> found;
    const QDir folder(program);
    for (const QString& name :
         folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString path = folder.filePath(name);
        if (const std::optional<uid_t> user = ForeignOwner(path, owner))
            found.emplace_back(path, *user);
    }
    return found;
}

// The report's line for an entry of another user that this set-up replaced or removed
// (what), naming whose it was.
QString FormerOwnerLine(const QString& path, uid_t user, const QString& what)
{
    return path + ProgramText(" belonged to user ", " gehörte Benutzer ") + LoginOf(user) + what;
}

// The report's line for another user's entry that stays where the program folder's owner
// lays out, and why.
QString StaysLine(const QString& path, uid_t user, const QString& why)
{
    return path + ProgramText(" belongs to user ", " gehört Benutzer ") + LoginOf(user)
           + ProgramText(", kept: ", ", bleibt: ") + why;
}

// Why another user's entry stays where a set-up by another user than owner found it.
QString OnlyOwnersSetUpReplaces(uid_t owner)
{
    return ProgramText("only a set-up by ", "nur eine Einrichtung durch ") + LoginOf(owner)
           + ProgramText(" replaces it", " ersetzt sie");
}

// A set-up by another user than the program folder's owner writes nothing in it: it says
// whose it is and names every entry of yet another user there (which its owner's set-up
// replaces). What fails: the program asked for, and any such entry, since it runs or is
// read as each user who starts the program.
QString LeaveProgramFolderOfAnother(const QString& program, uid_t owner, bool programAsked, QStringList& done)
{
    done << ProgramText("Program folder of user ", "Programmordner des Benutzers ") + LoginOf(owner)
                + ProgramText(", nothing written in it: ", ", nichts darin geschrieben: ") + program;
    const auto foreign = ForeignEntries(program, owner);
    for (const auto& [path, user] : foreign)
        done << StaysLine(path, user, OnlyOwnersSetUpReplaces(owner));
    QStringList failed;
    if (programAsked)
        failed << ProgramText("Only user ", "Nur der Benutzer ") + LoginOf(owner)
                      + ProgramText(", who owns the program folder, lays the program out there: ",
                                    ", dem der Programmordner gehört, legt dort das Programm ab: ")
                      + program + QLatin1Char('.');
    if (!foreign.empty())
        failed << ProgramText("Files of other users than ", "Im Programmordner liegen Dateien anderer Benutzer als ")
                      + LoginOf(owner) + ProgramText(" lie in the program folder: ", ": ") + program
                      + ProgramText(". Each user who starts the program would run or read them.",
                                    ". Jeder, der das Programm startet, würde sie ausführen oder lesen.");
    return failed.join(QLatin1Char(' '));
}

// Why an entry could not be removed: a folder with something in it, or what the system
// said.
QString NotRemovedText(bool isFolder, int error)
{
    const QString head = isFolder ? ProgramText("The folder cannot be removed", "Der Ordner kann nicht entfernt werden")
                                  : ProgramText("The file cannot be removed", "Die Datei kann nicht entfernt werden");
    if (error == ENOTEMPTY || error == EEXIST)
        return head + ProgramText(": it is not empty.", ": er ist nicht leer.");
    if (error == EACCES || error == EPERM || error == EROFS || error == ENOENT)
        return head + QStringLiteral(": ") + WriteFailureText(error);
    return head + QLatin1Char('.');
}

// Removes from the program folder of this user what other users put there and this set-up
// did not replace, naming each. What fails, when one stays.
QString RemoveForeignEntries(const QString& program, QStringList& done)
{
    bool kept = false;
    for (const auto& [path, user] : ForeignEntries(program, ::geteuid())) {
        struct stat st {};
        const QByteArray native = NativePath(path);
        const bool isFolder = ::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode);
        if ((isFolder ? ::rmdir(native.constData()) : ::unlink(native.constData())) == 0) {
            done << FormerOwnerLine(path, user, ProgramText(", removed", ", entfernt"));
        } else {
            const int error = errno;
            done << StaysLine(path, user, NotRemovedText(isFolder, error));
            kept = true;
        }
    }
    return kept ? ProgramText("What other users own stays in the program folder: ",
                              "Im Programmordner bleibt, was anderen Benutzern gehört: ")
                      + program
                      + ProgramText(". An administrator removes it (as root).",
                                    ". Ein Administrator entfernt es (als root).")
                : QString();
}

void MakeFolder(const QString& path)
{
    if (!QDir().mkpath(path))
        throw VbError(VbErr::PathNotFound, ProgramText("Cannot create the folder: ", "Ordner kann nicht angelegt werden: ") + path);
}

// Whether this user may put a new file in place of path (or create it).
bool MayReplace(const QString& path)
{
    return MayWrite(QFileInfo(path).absolutePath()) && (!QFileInfo::exists(path) || MayWrite(path));
}

// The frame program's stand-in: it only notes that it was started, in the folder it is
// started in (TREMOL starts it in the suite folder, from the file it checked, whose name
// the script then does not know).
const char* const FrameStub =
    "#!/bin/sh\n"
    "# Stand-in for the suite's frame program: notes each start, in the folder it is started in, and ends.\n"
    "log=\"$(pwd -P)/KALMARO.log\"\n"
    "# Only into a note of the user's own: another user's link or file there is not written.\n"
    "if [ -L \"$log\" ] || { [ -e \"$log\" ] && [ ! -O \"$log\" ]; }; then\n"
    "    echo \"KALMARO: $log ist nicht Ihre Datei, nichts notiert\" >&2\n"
    "    exit 0\n"
    "fi\n"
    "echo \"$(date '+%Y-%m-%d %H:%M:%S') KALMARO gestartet\" >> \"$log\"\n";

// A file this user may not replace stays, and is named.
QString NotWrittenLine(const QString& path)
{
    return (QFileInfo::exists(path) ? ProgramText("Cannot be written, kept: ", "Nicht schreibbar, bleibt: ")
                                    : ProgramText("Cannot be written, missing: ", "Nicht schreibbar, fehlt: "))
           + path;
}

// Who made the program folder: only his set-up writes in it and lays out the frame
// program beside it. This user where nobody made it yet.
uid_t ProgramFolderOwner(const QString& program)
{
    struct stat folder {};
    return ::stat(NativePath(program).constData(), &folder) == 0 ? folder.st_uid : ::geteuid();
}

// Lays out the program folder of this user (owner): takes the others' write from what he
// laid out before, puts the program, its documents and the template in place of whatever
// lay at their names, and removes what other users put there, naming whose each was.
// In another user's it writes nothing. What fails, "" when nothing.
QString LayOutProgramFolder(const QString& program, uid_t owner, const SuiteOptions& options, QStringList& done)
{
    if (owner != ::geteuid())
        return LeaveProgramFolderOfAnother(program, owner, options.exeAsked, done);
    for (const QString& path : TakeOthersWriteFromProgramFolder(program))
        done << ProgramText("Write permission taken from group and others: ",
                            "Schreibrecht für Gruppe und andere entzogen: ")
                    + path;
    CreateSharedFolder(program, Sharing::Reading);
    const auto writeInProgramFolder = [&](const QString& path, const QString& doneLine, const std::function<void()>& write) {
        if (!MayWrite(program)) {
            done << NotWrittenLine(path);
            return;
        }
        const std::optional<uid_t> before = ForeignOwner(path, owner);
        write();
        if (before)
            done << FormerOwnerLine(path, *before, ProgramText(", replaced", ", ersetzt"));
        done << doneLine;
    };
    if (!options.exe.isEmpty()) {
        const QString target = program + QStringLiteral("/TREMOL");
        writeInProgramFolder(target, ProgramText("Program: ", "Programm: ") + target,
                             [&] { CopyIntoProgramFolder(options.exe, target, true); });
    }
    if (!options.documentsFrom.isEmpty()) {
        for (const char* name : {"TREMOL.html", "TREMOL.odt", "TREMOL_H.odt"}) {
            const QString source = options.documentsFrom + QLatin1Char('/') + QLatin1String(name);
            const QString target = program + QLatin1Char('/') + QLatin1String(name);
            if (QFileInfo(source).isFile() && QFileInfo(source).absoluteFilePath() != QFileInfo(target).absoluteFilePath())
                writeInProgramFolder(target, ProgramText("Document: ", "Dokument: ") + target,
                                     [&] { CopyIntoProgramFolder(source, target, false); });
        }
    }
    const QString templatePath = program + QStringLiteral("/TREMOL.mdb");
    writeInProgramFolder(templatePath, ProgramText("Empty database: ", "Leere Datenbank: ") + templatePath,
                         [&] { MakeTemplateDatabase(templatePath); });
    return RemoveForeignEntries(program, done);
}

// The frame program runs as each user who closes the program: only the program folder's
// owner lays it out (its stand-in), in place of whatever another user put at its name,
// naming whose it was; another user's set-up leaves it to him. What fails: a file of
// another user than that owner (or root) left at its name.
QString LayOutFrameProgram(const QString& frame, uid_t owner, QStringList& done)
{
    const std::optional<uid_t> foreign = ForeignOwner(frame, owner);
    const QString foreignStays =
        foreign ? ProgramText("The frame program does not belong to user ", "Das Rahmenprogramm ist nicht vom Benutzer ")
                      + LoginOf(owner)
                      + ProgramText(", who owns the program folder: ", ", dem der Programmordner gehört: ") + frame
                      + ProgramText(". TREMOL does not start it.", ". TREMOL startet es nicht.")
                : QString();
    if (owner != ::geteuid()) {
        if (foreign)
            done << StaysLine(frame, *foreign, OnlyOwnersSetUpReplaces(owner));
        else
            done << ProgramText("Frame program left to user ", "Rahmenprogramm bleibt dem Benutzer ") + LoginOf(owner)
                        + QStringLiteral(": ") + frame;
        return foreignStays;
    }
    if (!MayWrite(ParentFolder(frame)) || (!foreign && QFileInfo::exists(frame) && !MayWrite(frame))) {
        done << NotWrittenLine(frame);
        return foreignStays;
    }
    try {
        // A new file takes the name: nothing that lay there is written through or opened.
        WriteOwnFile(frame, FrameStub, [&](const QString& partial) { MakeRunnable(partial, frame, 0755); });
    } catch (const VbError& e) {
        if (!foreign)
            throw;
        done << StaysLine(frame, *foreign, e.text());
        return foreignStays;
    }
    if (foreign)
        done << FormerOwnerLine(frame, *foreign, ProgramText(", replaced", ", ersetzt"));
    done << ProgramText("Frame program (stand-in): ", "Rahmenprogramm (Ersatz): ") + frame;
    return QString();
}

} // namespace

QString BuildProgramFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("TREMOL_PROGRAM_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QStringLiteral(TREMOL_BUILD_PROGRAM_DIR);
}

void MakeTemplateDatabase(const QString& path)
{
    // Read by the program, never written: like every file of the program folder.
    CreateDatabaseAt(path, projectSchema, FileSharing::ReadRun, [](Connection&) {});
}

void WriteExampleRecords(Connection& project)
{
    for (const ExampleRecord& r : ExampleRecords()) {
        InsertRow(project, QStringLiteral("E1"), {QStringLiteral("ID"), QStringLiteral("KEN"), QStringLiteral("KOM"), QStringLiteral("AKT")},
                  {r.id, r.ken, r.kom, r.active});
        InsertRow(project, QStringLiteral("E2"), {QStringLiteral("ID"), QStringLiteral("ZGWLS"), QStringLiteral("ZGWRS")},
                  {r.id, r.zgwls, r.zgwrs});
        WriteSide(project, r.id, 1, r.left);
        WriteSide(project, r.id, 2, r.right);
    }
}

void WriteSampleImportLayout(Connection& presets)
{
    // Flow-line points, one "x z" pair per line after one header line.
    InsertRow(presets, QStringLiteral("TREMOL_VE1"),
              {QStringLiteral("AKVK"), QStringLiteral("IDK"), QStringLiteral("ZL"), QStringLiteral("DATUM"), QStringLiteral("UHRZEIT"),
               QStringLiteral("KENZ1NR"), QStringLiteral("KENZ1KZ"), QStringLiteral("TZS"), QStringLiteral("TZZ")},
              {"BEISPIEL", int32_t(1), int16_t(2), Variant::Null(), Variant::Null(), "1", Variant::Null(), "<BLANK>", Variant::Null()});
    const char* const columns[] = {"X", "Z"};
    for (int16_t m = 0; m < 2; ++m)
        InsertRow(presets, QStringLiteral("TREMOL_VE2"),
                  {QStringLiteral("IDK"), QStringLiteral("MNR"), QStringLiteral("SPALTE"), QStringLiteral("POSITION"), QStringLiteral("PRAEFIX"),
                   QStringLiteral("SUFFIX"), QStringLiteral("FAKTOR"), QStringLiteral("FORMAT")},
                  {int32_t(1), m, columns[m], m, Variant::Null(), Variant::Null(), 1.0f, "0.00"});
}

void WriteAdminRow(const QString& archivePath, const QString& projectsFolder, const QString& project)
{
    const QString user = UserName().toUpper();
    if (user.isEmpty())
        throw VbError(VbErr::InvalidCall, ProgramText("The user name cannot be found.", "Der Benutzername ist nicht zu ermitteln."));
    auto cnn = OpenDatabase(archivePath);
    const std::vector<Variant> row = {QStringLiteral("KALMARO"), projectsFolder, project, UserFullName(), user};
    cnn->Execute(QStringLiteral("UPDATE [ADMIN] SET [PROG]=?,[PROJEKTSPFAD]=?,[PROJEKT]=?,[BEARBEITER]=? WHERE [BENUTZER]=?"), row);
    if (sqlite3_changes(cnn->handle()) == 0)
        InsertRow(*cnn, QStringLiteral("ADMIN"),
                  {QStringLiteral("PROG"), QStringLiteral("PROJEKTSPFAD"), QStringLiteral("PROJEKT"), QStringLiteral("BEARBEITER"), QStringLiteral("BENUTZER")},
                  row);
    cnn->Close();
}

SuiteLayout LayOutSuite(const SuiteOptions& options)
{
    SuiteLayout layout;
    QStringList& done = layout.report;
    const QDir root(QFileInfo(options.root).absoluteFilePath());
    const QString program = root.filePath(QStringLiteral("TREMOL"));
    const QString daten = root.filePath(QStringLiteral("DATEN"));
    const QString projects = root.filePath(QStringLiteral("PROJEKTE"));
    const QString archive = daten + QStringLiteral("/ARCHIV.mdb");
    // A user of an existing suite is entered in its archive, or nothing is done at all.
    if (FolderExists(daten) && !MayReplace(archive))
        throw VbError(VbErr::PermissionDenied,
                      ProgramText("The archive cannot be written: ", "Das Archiv kann nicht geschrieben werden: ") + archive
                          + ProgramText(". Nothing was changed.", ". Nichts wurde geändert."));

    // The suite's users share the folders of the data and the projects (as far as the
    // suite folder lets them); the program folder is only read by them.
    MakeFolder(root.absolutePath());
    // Every path of the suite is walked from its folder, a link above it followed.
    SetSuiteFolders({root.absolutePath()});
    // Nobody renames another's folder in the suite folder, nor in the users' folder or the
    // projects' folder, where each keeps his own; the project folders stay open to all,
    // since every user replaces the project database there.
    if (!KeepEntriesToTheirOwners(root.absolutePath()))
        done << SuiteFolderRisk(root.absolutePath());
    const QString benutzer = root.filePath(QStringLiteral("BENUTZER"));
    CreateSharedFolder(benutzer, Sharing::EachOwnEntries);
    const QString risk = OwnEntriesRisk(benutzer, root.absolutePath(), UsersFolder);
    if (!risk.isEmpty())
        done << risk;
    CreateSharedFolder(projects, Sharing::EachOwnEntries);
    const QString projectsRisk = OwnEntriesRisk(projects, root.absolutePath(), ProjectsFolder);
    if (!projectsRisk.isEmpty())
        done << projectsRisk;
    const uid_t programOwner = ProgramFolderOwner(program);
    QStringList failures{LayOutProgramFolder(program, programOwner, options, done)};
    for (const QString& folder :
         {daten, projects + QLatin1Char('/') + Project0, projects + QLatin1Char('/') + Project1})
        CreateSharedFolder(folder, Sharing::AllEntries);

    const auto writeOrKeep = [&done](const QString& path, const QString& doneLine, const std::function<void()>& write) {
        if (!MayReplace(path)) {
            done << NotWrittenLine(path);
            return;
        }
        write();
        done << doneLine;
    };

    // Suite databases: the archive with this user's admin row, the presets.
    if (!QFileInfo::exists(archive))
        CreateDatabaseAt(archive, archiveSchema, FileSharing::ReadWrite, [](Connection&) {});
    WriteAdminRow(archive, projects, Project0);
    done << ProgramText("Archive: ", "Archiv: ") + archive;
    const QString presets = daten + QStringLiteral("/VORGABE.mdb");
    if (QFileInfo::exists(presets)) {
        done << ProgramText("Presets kept: ", "Vorgaben bleiben: ") + presets;
    } else {
        writeOrKeep(presets, ProgramText("Presets: ", "Vorgaben: ") + presets, [&] {
            CreateDatabaseAt(presets, presetsSchema, FileSharing::ReadWrite,
                             [](Connection& cnn) { WriteSampleImportLayout(cnn); });
        });
    }

    // Projects: existing project databases stay unless replacement is asked for.
    for (const QString& name : {Project0, Project1}) {
        const QString path = projects + QLatin1Char('/') + name + QStringLiteral("/TREMOL.mdb");
        if (QFileInfo::exists(path) && !options.force) {
            done << ProgramText("Project kept: ", "Projekt bleibt: ") + path;
            continue;
        }
        const bool withExamples = options.withExamples && name == Project0;
        writeOrKeep(path, ProgramText("Project: ", "Projekt: ") + path, [&] {
            CreateDatabaseAt(path, projectSchema, FileSharing::ReadWrite, [withExamples](Connection& cnn) {
                if (withExamples)
                    WriteExampleRecords(cnn);
            });
        });
    }

    // The suite's setting of the database folder, and the frame program's stand-in.
    const QString ini = SuiteIniPath();
    MakeFolder(QFileInfo(ini).absolutePath());
    {
        QSettings settings(ini, QSettings::IniFormat);
        settings.setValue(QStringLiteral("Extras/Datenbankpfad"), daten);
        settings.sync();
        if (settings.status() != QSettings::NoError)
            throw VbError(VbErr::PermissionDenied, ProgramText("Cannot write the settings: ", "Einstellungen nicht schreibbar: ") + ini);
    }
    done << ProgramText("Setting: ", "Einstellung: ") + ini;
    failures << LayOutFrameProgram(root.filePath(QStringLiteral("KALMARO")), programOwner, done);
    failures.removeAll(QString());
    layout.failure = failures.join(QLatin1Char(' '));
    return layout;
}

void CheckProgramStartable(const QString& root)
{
    const QString program = QDir(root).filePath(QStringLiteral("TREMOL"));
    const QString exe = program + QStringLiteral("/TREMOL");
    const QString templatePath = program + QStringLiteral("/TREMOL.mdb");
    const QString refused = !MayRun(exe) ? exe + ProgramText(" may not be run by you.", " darf von Ihnen nicht ausgeführt werden.")
                            : !MayRead(templatePath)
                                ? templatePath + ProgramText(" may not be read by you.", " darf von Ihnen nicht gelesen werden.")
                                : QString();
    if (!refused.isEmpty())
        throw VbError(VbErr::PermissionDenied,
                      ProgramText("You cannot start the program: ", "Sie können das Programm nicht starten: ") + refused);
}
