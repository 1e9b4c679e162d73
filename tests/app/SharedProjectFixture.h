// The fixture of several users on one project, each with a working copy of their own,
// and what its tests share: the project's questions, someone else's saves, folder listings.
#pragma once
#include "AppFixture.h"
#include "app/OriginMarker.h"
#include "app/WorkingCopy.h"
#include "app/frmEXPIMP.h"
#include "platform/dialogs/ErrorGuard.h"
#include "platform/files/FileOps.h"
#include "platform/files/FileState.h"
#include "platform/files/ReplacementLock.h"
#include "platform/runtime/SessionEnd.h"
#include "platform/runtime/Yield.h"
#include "setup/SuiteSetup.h"
#include "support/AsOnFat.h"
#include "support/OtherProcessLock.h"
#include "support/OtherProgramWriting.h"
#include "support/DialogGuard.h"
#include "support/OtherUser.h"
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <sqlite3.h>
#include <sys/stat.h>

namespace shared_project {

inline QString Comment(const QString& db, const char* ken)
{
    auto cnn = OpenDatabase(db);
    const Variant kom = ScalarOf(cnn, QStringLiteral("SELECT [KOM] FROM [E1] WHERE [KEN]='%1'").arg(QLatin1String(ken)));
    cnn->Close();
    return CStr(kom);
}

// A record changed in a running program's working copy, as the input window saves it.
inline void Edit(frmMAIN& main, const char* ken, const char* kom)
{
    main.cnnX()->Execute(QStringLiteral("UPDATE [E1] SET [KOM]=? WHERE [KEN]=?"), {QString::fromUtf8(kom), ken});
    main.MarkChanged();
}

// "<date and time>" of the project database as it stands, and " von <OWNER>" where its
// owner is named as the one who saved it: where another save made that file, not where
// another program changed it in place.
inline QString WhenAndWho(const QString& db, bool ownerSaved)
{
    const std::optional<FileState> state = StateOfFile(db);
    return state ? CStr(Variant(FromDateTime(state->modified())))
                       + (ownerSaved ? QStringLiteral(" von ") + UserNameOf(state->owner).toUpper() : QString())
                 : QString();
}

// The question whether to replace the project: what is known of it, then the choice.
inline QString Question(const QString& head, const QString& db, bool ownerSaved)
{
    return head + QStringLiteral(": am ") + WhenAndWho(db, ownerSaved)
           + QStringLiteral(".\r\nJa: Projekt trotzdem ersetzen; was dort seitdem gespeichert wurde, geht verloren.\r\n"
                            "Nein: Projekt nicht ersetzen; Ihre Arbeitskopie bleibt erhalten und wird beim nächsten "
                            "Start angeboten, damit geänderte Datensätze mit Export-Import übertragen werden können.");
}

// The question when the project was written since the working copy was taken: by another
// program in place, as the tests write it (ownerSaved false), or by another's save.
inline QString ReplaceQuestion(const QString& db, bool ownerSaved = false)
{
    return Question(
        QStringLiteral("Das Projekt TE0000.00 wurde anderweitig gespeichert, seit Ihre Arbeitskopie angelegt "
                       "oder zuletzt gespeichert wurde"),
        db, ownerSaved);
}

// The question when the state the working copy came from is not known: the file's owner is
// named as the last one who saved it.
inline QString UnknownStateQuestion(const QString& db)
{
    return Question(
        QStringLiteral("Der Stand des Projekts TE0000.00, von dem Ihre Arbeitskopie stammt, ist nicht bekannt; "
                       "es kann seitdem anderweitig gespeichert worden sein. Zuletzt gespeichert"),
        db, true);
}

// The question of a save when the project file is no database.
inline QString NoDatabaseQuestion(const QString& db)
{
    return QStringLiteral("Die Projektdatenbank ") + QFileInfo(db).canonicalFilePath()
           + QStringLiteral(" ist keine gültige Datenbank: sie wurde beschädigt oder von einem anderen Programm "
                            "überschrieben; zuletzt geändert: am ")
           + WhenAndWho(db, false)
           + QStringLiteral(".\r\nJa: sie aus Ihrer Arbeitskopie neu anlegen.\r\nNein: sie lassen, wie sie ist; Ihre "
                            "Arbeitskopie bleibt erhalten und wird beim nächsten Start angeboten.");
}

inline const QString KeptQuestion = QStringLiteral(
    "Ihre Arbeitskopie des Projekts TE0000.00 wurde beim letzten Beenden auf Ihren Wunsch aufbewahrt: Ihre Änderungen "
    "darin sind nicht oder nicht mehr im Projekt.\r\nSoll mit der aufbewahrten Arbeitskopie weitergearbeitet werden?"
    "\r\nJa: mit ihr weiterarbeiten; geänderte Datensätze können mit Export-Import übertragen werden.\r\nNein: sie "
    "verwerfen und mit dem Projekt beginnen, wie es jetzt ist.");

inline const QString InterruptedQuestion = QStringLiteral(
    "Programm wurde während der Ausführung unterbrochen!\r\nSoll die bis zum Abbruch vorhandenen Daten gepeichert "
    "werden?");

// Someone else's save of the project, as the program sees it: a change in place.
inline void SavedElsewhere(const QString& db, const char* kom)
{
    auto cnn = OpenDatabase(db);
    cnn->Execute(QStringLiteral("UPDATE [E1] SET [KOM]=? WHERE [KEN]='Spundwand'"), {QString::fromUtf8(kom)});
    cnn->Close();
}

inline void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
    f.write(bytes);
}

// The journal a write cut short in db leaves: rolled back into a file, it brings back db's
// pages as they are now.
inline QByteArray HotJournalOf(const QString& db)
{
    sqlite3* raw = nullptr;
    EXPECT_EQ(sqlite3_open(QFile::encodeName(db).constData(), &raw), SQLITE_OK);
    // Without syncs the journal counts its pages by its size, so a copy of it taken
    // during the write is whole.
    EXPECT_EQ(sqlite3_exec(raw, "PRAGMA synchronous=OFF; BEGIN; UPDATE E1 SET KOM=KOM||'+'", nullptr, nullptr, nullptr),
              SQLITE_OK);
    const QByteArray journal = BytesOf(db + QStringLiteral("-journal"));
    sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    EXPECT_FALSE(journal.isEmpty());
    return journal;
}

// Every entry of a folder, hidden ones and links included.
inline QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace shared_project

using namespace shared_project;

// Users A (the test's own) and B (a second user id) on one suite laid out for all users.
class SharedProject : public AppFixture {
protected:
    void SetUp() override { suite = std::make_unique<TempSuite>(true, TempSuite::Users::All); }
    void TearDown() override
    {
        if (mainB) {
            const OtherUser b;
            mainB.reset();
        }
        AppFixture::TearDown();
    }

    // B enters the suite as the frame program would, and starts the program.
    frmMAIN::StartResult StartB()
    {
        const OtherUser b;
        if (!enteredB) {
            WriteAdminRow(archive(), suite->projectsFolder(), QStringLiteral("TE0000.00"));
            enteredB = true;
        }
        mainB = std::make_unique<frmMAIN>(dialogsB, suite->programFolder());
        return mainB->MDIForm_Load();
    }
    // B's start refused: the one box it shows.
    MsgBoxRequest RefusedStartOfB()
    {
        dialogsB->msgAnswers = {MsgResult::OK};
        EXPECT_EQ(StartB(), frmMAIN::StartResult::Ended);
        const auto boxes = dialogsB->boxes();
        EXPECT_EQ(boxes.size(), 1u);
        return boxes.empty() ? MsgBoxRequest{} : boxes[0];
    }
    QString workingCopyB() const
    {
        return root() + QStringLiteral("/BENUTZER/") + OtherUser::Name() + QStringLiteral("/TREMOL.mdb");
    }
    // The error box of a command once the user's folder is no longer the one held at the
    // start, which now lies at held.
    QString FolderNotHeldBox(const QString& held) const
    {
        return QStringLiteral("VB-Error: 70\nZugriff verweigert: ") + userFolder()
               + QStringLiteral("\r\nDer Ordner ist nicht mehr der beim Start geprüfte: er wurde verschoben "
                                "oder ersetzt. Der geprüfte Ordner liegt jetzt unter ")
               + held + QLatin1Char('.');
    }

    std::shared_ptr<ScriptedDialogService> dialogsB = std::make_shared<ScriptedDialogService>();
    std::unique_ptr<frmMAIN> mainB;
    bool enteredB = false;
};
