#include "platform/database/DbError.h"
#include "platform/files/FileOps.h"
#include "platform/files/FileState.h"
#include "platform/runtime/Locale.h"
#include <sqlite3.h>
#include <cerrno>

namespace {

QString Lead(const QString& about, const QString& text)
{
    return about.isEmpty() ? text : about + QStringLiteral(": ") + text;
}

// The database file of a handle, as the user knows it; "" for none.
QString FileOf(sqlite3* db)
{
    const char* name = db ? sqlite3_db_filename(db, "main") : nullptr;
    return name && *name ? ShownPath(QString::fromUtf8(name)) : QString();
}

bool InUse(int resultCode)
{
    return (resultCode & 0xff) == SQLITE_BUSY || (resultCode & 0xff) == SQLITE_LOCKED;
}

// What lies at the name of a handle's database file or beside it and would explain a
// failure to open, read or write there: an entry beside it that is no regular file (SQLite
// opens none and follows no link there), or, for a file moved while open, what lies at its
// name now. "" for nothing such.
QString AtItsName(sqlite3* db, int resultCode)
{
    const char* name = db ? sqlite3_db_filename(db, "main") : nullptr;
    if (!name || !*name)
        return QString();
    const QString file = QString::fromUtf8(name);
    if (resultCode == SQLITE_READONLY_DBMOVED)
        return QLatin1Char(' ') + NowAtNameText(file);
    switch (resultCode & 0xff) {
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_PERM: {
        const QString beside = NoRegularFileBesideText(file);
        return beside.isEmpty() ? QString() : QStringLiteral("\r\n") + beside;
    }
    default:
        return QString();
    }
}

} // namespace

QString KnownDatabaseCause(int resultCode, int systemError)
{
    const bool noSpace = systemError == ENOSPC || systemError == EDQUOT || systemError == EFBIG;
    switch (resultCode & 0xff) {
    case SQLITE_FULL:
        return WriteFailureText(ENOSPC);
    case SQLITE_IOERR:
        if (noSpace)
            return WriteFailureText(systemError);
        return ProgramText("The file could not be read or written.",
                           "Die Datei konnte nicht gelesen oder geschrieben werden.");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return ProgramText("The database is in use by another program.",
                           "Die Datenbank wird von einem anderen Programm benutzt.");
    case SQLITE_READONLY:
        if (resultCode == SQLITE_READONLY_DBMOVED)
            return ProgramText("The database file was moved or removed while it was open.",
                               "Die Datenbankdatei wurde verschoben oder entfernt, während sie geöffnet war.");
        return ProgramText("The database is read-only.", "Die Datenbank ist schreibgeschützt.");
    case SQLITE_PERM:
        return ProgramText("Access to the database was denied.", "Der Zugriff auf die Datenbank wurde verweigert.");
    case SQLITE_CANTOPEN:
        return ProgramText("The database cannot be opened.", "Die Datenbank kann nicht geöffnet werden.");
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return ProgramText("The file is no valid database.", "Die Datei ist keine gültige Datenbank.");
    default:
        return QString();
    }
}

DatabaseFailure DatabaseError(sqlite3* db, const QString& about)
{
    const int code = sqlite3_extended_errcode(db);
    const QString known = KnownDatabaseCause(code, sqlite3_system_errno(db));
    const QString there = AtItsName(db, code);
    // Of the files the program has open, the one another program holds, or the one at whose
    // name or beside which lies what stops the call, is named.
    const QString lead = about.isEmpty() && (InUse(code) || !there.isEmpty()) ? FileOf(db) : about;
    return DatabaseFailure(Lead(lead, (known.isEmpty() ? QString::fromUtf8(sqlite3_errmsg(db)) : known) + there),
                           !known.isEmpty());
}
