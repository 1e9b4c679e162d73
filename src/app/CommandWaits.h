#pragma once
// The waits of a command on others using a project (another save holding the lock of
// its saves, another program using its database) or another database file, asked the
// same way: after a few seconds a box, titled as the command, names the project or the
// file and what is waited for, and says what "No" gives up.
#include "platform/database/DatabaseBusy.h"
#include <QString>
#include <memory>

class CommandWaits {
public:
    // What is waited on: a project, named by its name, or a database file, by its path
    // (waitedOn).
    enum class Of { Project, File };
    CommandWaits(DialogService& dlg, int sprache, QString waitedOn, QString title, QString giveUp,
                 Of of = Of::Project);

    // The question of a long wait for what (another save, another program), in a
    // sentence that says the box closes once that has ended.
    MsgBoxRequest Question(const QString& what) const;
    // The waits of connections on the database: the box says whether another program
    // writes or reads it. A wait given up fails the call as busy.
    BusyWait& Database() { return busy_; }
    // The project's name or the file's path, as the boxes name it.
    const QString& waitedOn() const { return waitedOn_; }
    const QString& title() const { return title_; }
    QString T(const char* english, const char* german) const;

private:
    // The question of a wait on another program using the database in the way told.
    MsgBoxRequest OtherProgram(OtherUse use) const;

    int sprache_;
    QString waitedOn_;
    QString title_;
    QString giveUp_;
    Of of_;
    BusyWait busy_;
};

// The wait of its own for a connection on a database file (Connection::KeepBusyWait):
// its box, titled with the program's title, names the file as the user knows it, and
// says after its "No: " what giving up means for that file (giveUp).
std::shared_ptr<BusyWait> FileWait(DialogService& dlg, int sprache, const QString& file, const QString& giveUp);
// What giving up a wait at the start means: the start ends (a text for "No: ").
QString GiveUpStart(int sprache);
