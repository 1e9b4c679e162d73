#pragma once
#include <QByteArray>
#include <QString>

// SQLite reaches a database in a held folder (see HeldFolder in OwnFolders.h) by the name
// that leads to the folder itself, whatever its path shows now: the database's journal,
// which SQLite finds by the database's name, then lies in the same folder. SQLite's own
// file layer resolves every link in a name, and so would turn that name back into the
// folder's path: the layer named here keeps a held folder's names as they are and is
// SQLite's own otherwise. Its opens (and those of SQLite's own layer) never wait on a
// named pipe: one at a file's name fails to open as no file would; nor do they truncate a
// file to the size it has (which the FUSE FAT driver refuses).
//
// The name of that file layer, for sqlite3_open_v2 (registered at the first call).
const char* HeldFolderVfs();

// A database file the program makes itself and writes whole before it takes its final name
// (a copy's partial file) needs no journal or log beside it: it is written without a
// journal, and nothing else has it open. While one of these lives, the layer above shows
// SQLite nothing at the names beside that file (its "-journal", "-wal" and "-shm"): it
// finds no journal to roll back and no log to read there, and opens and removes nothing
// there, whatever another user put at those names.
class NothingBeside {
public:
    explicit NothingBeside(const QString& file);
    ~NothingBeside();
    NothingBeside(const NothingBeside&) = delete;
    NothingBeside& operator=(const NothingBeside&) = delete;

private:
    QByteArray name_;   // as SQLite names the file
};
// Whether SQLite is shown nothing beside the file now.
bool ShowsNothingBeside(const QString& file);
