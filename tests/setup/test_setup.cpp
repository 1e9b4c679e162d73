// What the set-up lays out: program folder, suite databases, projects, the
// settings file and the frame program's stand-in.
#include "platform/database/Ado.h"
#include "platform/database/DatabaseFiles.h"
#include "platform/files/FileOps.h"
#include "platform/runtime/System.h"
#include "platform/runtime/VbError.h"
#include "setup/SchemaText.h"
#include "setup/SuiteSetup.h"
#include "support/AsOnFat.h"
#include "support/FatMount.h"
#include "support/OtherUser.h"
#include "support/TestHelpers.h"
#include "support/TestSuite.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <tuple>

namespace {

std::vector<QStringList> rows(const QString& dbPath, const QString& sql)
{
    auto cnn = OpenDatabase(dbPath);
    Recordset rs;
    rs.Open(sql, cnn);
    std::vector<QStringList> result;
    while (!rs.Eof()) {
        QStringList row;
        for (int i = 0; i < rs.FieldCount(); ++i)
            row << (rs.Fields(i).Value().isNull() ? QStringLiteral("<Null>") : CStr(rs.Fields(i).Value()));
        result.push_back(row);
        rs.MoveNext();
    }
    rs.Close();
    cnn->Close();
    return result;
}

QString single(const QString& dbPath, const QString& sql)
{
    const auto r = rows(dbPath, sql);
    return r.empty() ? QString() : r.front().front();
}

QString projectDb(const TempSuite& suite, const char* project)
{
    return suite.projectsFolder() + QLatin1Char('/') + QLatin1String(project) + QStringLiteral("/TREMOL.mdb");
}

const QStringList RecordTables = {"E1", "E2", "E3", "E4", "E5", "A1", "A2", "A3", "G0", "P1",
                                  "P2", "P3", "P4", "P5", "G1", "G2_1", "G2_2", "G3", "G4"};

// The command-line tool, where the build placed it beside the tests.
QString Tool()
{
    return QCoreApplication::applicationDirPath() + "/../src/setup/tremol-setup";
}

// A set-up of the suite by the running user with the program and its documents: what a
// further user runs.
SuiteOptions OptionsFor(const TempSuite& suite)
{
    SuiteOptions options;
    options.root = suite.root();
    options.exe = QCoreApplication::applicationFilePath();
    options.documentsFrom = BuildProgramFolder();
    return options;
}

// Lays out a suite with the running user's settings in config: the error number (0 for
// none) and the report, or the error's text; what the set-up could not do as it was asked
// is error 70, its text the report's last line.
std::pair<int32_t, QStringList> LayOutWithSettingsIn(const SuiteOptions& options, const QString& config)
{
    const QByteArray configBefore = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    QStringList report;
    int32_t error = 0;
    try {
        const SuiteLayout layout = LayOutSuite(options);
        report = layout.report;
        if (!layout.failure.isEmpty()) {
            error = VbErr::PermissionDenied;
            report << layout.failure;
        }
    } catch (const VbError& e) {
        error = e.number();
        report << e.text();
    }
    qputenv("XDG_CONFIG_HOME", configBefore);
    return {error, report};
}

// The first words of each line of a report: what was done, kept or warned about.
QStringList FirstWords(const QStringList& report)
{
    QStringList words;
    for (const QString& line : report)
        words << line.section(QLatin1Char(':'), 0, 0);
    return words;
}

// A program in a file of its own, as small as a program may be, with the given mode.
QString SmallProgram(const QString& folder, QFileDevice::Permissions permissions)
{
    const QString path = folder + QStringLiteral("/TREMOL");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    EXPECT_TRUE(file.setPermissions(permissions));
    return path;
}

} // namespace

#define REQUIRE_TOOL()                                                                        \
    do {                                                                                      \
        if (!QFileInfo(Tool()).isExecutable())                                                \
            GTEST_SKIP() << "tremol-setup not built beside the tests";                        \
    } while (0)

TEST(Setup, LaysOutTheSuite)
{
    TempSuite suite;
    for (const QString& file : {suite.programFolder() + "/TREMOL.mdb", suite.datenFolder() + "/ARCHIV.mdb",
                                suite.datenFolder() + "/VORGABE.mdb", projectDb(suite, "TE0000.00"),
                                projectDb(suite, "TE0001.00")}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_TRUE(QFileInfo(file).isFile());
        EXPECT_NO_THROW(OpenDatabase(file)->Close());
    }
    EXPECT_TRUE(QFileInfo(suite.root() + "/KALMARO").isExecutable());
    EXPECT_EQ(SuiteIniPath(), suite.root() + "/config/KALMARO/KALMARO.ini");
    EXPECT_EQ(GetSetting("KALMARO", "Extras", "Datenbankpfad"), suite.datenFolder());
}

TEST(Setup, EntersTheCurrentUsersAdminRowOnce)
{
    TempSuite suite;
    const QString archive = suite.datenFolder() + "/ARCHIV.mdb";
    const QString user = UserName().toUpper();
    ASSERT_FALSE(user.isEmpty());
    auto admin = [&] { return rows(archive, "SELECT [BENUTZER],[PROG],[PROJEKTSPFAD],[PROJEKT],[BEARBEITER] FROM [ADMIN]"); };
    auto r = admin();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].mid(0, 4), (QStringList{user, "KALMARO", suite.projectsFolder(), "TE0000.00"}));
    EXPECT_FALSE(r[0][4].isEmpty());
    EXPECT_TRUE(QDir(r[0][2]).isAbsolute());

    // A second run updates the row in place and leaves other users' rows alone.
    const QString other = user + QStringLiteral("_ANDERER");
    OpenDatabase(archive)->Execute("INSERT INTO ADMIN VALUES (?, 'TREMOL', '/p', 'X', 'Anna')", {other});
    OpenDatabase(archive)->Execute("UPDATE ADMIN SET PROG='TREMOL' WHERE BENUTZER=?", {user});
    SuiteOptions again;
    again.root = suite.root();
    LayOutSuite(again);
    r = admin();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(single(archive, QStringLiteral("SELECT [PROG] FROM [ADMIN] WHERE [BENUTZER]='%1'").arg(user.toLower())),
              "KALMARO");
    EXPECT_EQ(single(archive, QStringLiteral("SELECT [PROG] FROM [ADMIN] WHERE [BENUTZER]='%1'").arg(other.toLower())),
              "TREMOL");
}

TEST(Setup, SpeaksTheProgramsLanguage)
{
    TempSuite suite;
    SuiteOptions again;
    again.root = suite.root();
    const auto firstWords = [&] { return FirstWords(LayOutSuite(again).report); };
    {
        const LocaleScope english(English());
        EXPECT_EQ(firstWords(), (QStringList{"Empty database", "Archive", "Presets kept", "Project kept", "Project kept",
                                             "Setting", "Frame program (stand-in)"}));
    }
    const LocaleScope german(German());
    EXPECT_EQ(firstWords(), (QStringList{"Leere Datenbank", "Archiv", "Vorgaben bleiben", "Projekt bleibt",
                                         "Projekt bleibt", "Einstellung", "Rahmenprogramm (Ersatz)"}));
}

TEST(Setup, TheProjectSchemaHoldsTheRecordTablesWithIdFirst)
{
    TempSuite suite(false);
    auto cnn = OpenDatabase(suite.programFolder() + "/TREMOL.mdb");
    EXPECT_EQ(single(suite.programFolder() + "/TREMOL.mdb",
                     "SELECT count(*) FROM sqlite_master WHERE type='table'"),
              QString::number(RecordTables.size()));
    for (const QString& table : RecordTables) {
        SCOPED_TRACE(table.toStdString());
        const auto& columns = cnn->columnsOf(table);
        ASSERT_FALSE(columns.empty());
        EXPECT_EQ(columns[0], (std::pair<QString, QString>{"id", "INTEGER"}));
    }
    const auto& e1 = cnn->columnsOf("E1");
    ASSERT_EQ(e1.size(), 4u);
    EXPECT_EQ(e1[1].first, "ken");
    EXPECT_EQ(e1[2].first, "kom");
    EXPECT_EQ(e1[3].first, "akt");

    struct Expect {
        const char* sql;
        const char* value;
    };
    const Expect checks[] = {
        // Flags are never Null and default to False.
        {"SELECT count(*) FROM pragma_table_info('E1') WHERE type='BOOLEAN' AND \"notnull\"=1 AND dflt_value='0'", "1"},
        {"SELECT count(*) FROM pragma_table_info('A1') WHERE type='BOOLEAN' AND \"notnull\"=1 AND dflt_value='0'", "1"},
        // No index on the designation (its order would follow another NOCASE) and none unique.
        {"SELECT count(*) FROM sqlite_master WHERE type='index' AND (sql LIKE '%KEN%' OR sql LIKE '%UNIQUE%')", "0"},
        {"SELECT count(*) FROM pragma_table_info('A2') WHERE type='SINGLE'", "4"},
        {"SELECT count(*) FROM pragma_table_info('G0') WHERE type='SINGLE'", "12"},
        {"PRAGMA journal_mode", "delete"},
    };
    for (const Expect& c : checks) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(single(suite.programFolder() + "/TREMOL.mdb", c.sql), c.value);
    }
    cnn->Close();

    // The suite databases.
    auto archive = OpenDatabase(suite.datenFolder() + "/ARCHIV.mdb");
    QStringList adminColumns;
    for (const auto& c : archive->columnsOf("ADMIN"))
        adminColumns << c.first;
    EXPECT_EQ(adminColumns, (QStringList{"benutzer", "prog", "projektspfad", "projekt", "bearbeiter"}));
    auto presets = OpenDatabase(suite.datenFolder() + "/VORGABE.mdb");
    EXPECT_EQ(presets->columnsOf("TREMOL_VE1").size(), 9u);
    EXPECT_EQ(presets->columnsOf("TREMOL_VE2").size(), 8u);
}

TEST(Setup, ProgramConnectionsCompareDesignationsWithoutRegardToCase)
{
    TempSuite suite(false);
    auto cnn = OpenDatabase(projectDb(suite, "TE0001.00"));
    cnn->Execute("INSERT INTO E1 (ID, KEN, AKT) VALUES (1, 'Wand1', 1), (2, 'ÄB', 0)");
    struct Case {
        const char* key;
        const char* id;
    };
    for (const Case& c : {Case{"wand1", "1"}, Case{"äb", "2"}}) {
        Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM [E1] WHERE [KEN]='%1'").arg(QString::fromUtf8(c.key)), cnn);
        ASSERT_FALSE(rs.Eof()) << c.key;
        EXPECT_EQ(CStr(rs.Fields("ID").Value()), c.id);
    }
    Recordset active;
    active.Open("SELECT [ID] FROM [E1] WHERE [AKT]=true", cnn);
    EXPECT_EQ(active.RecordCount(), 1);
}

TEST(Setup, AnExistingProjectDatabaseStaysUnlessForced)
{
    TempSuite suite;
    const QString db = projectDb(suite, "TE0000.00");
    OpenDatabase(db)->Execute("UPDATE E1 SET KOM='bearbeitet'");
    SuiteOptions options;
    options.root = suite.root();
    const QStringList report = LayOutSuite(options).report;
    EXPECT_EQ(single(db, "SELECT count(*) FROM E1 WHERE KOM='bearbeitet'"), "2");
    EXPECT_TRUE(report.contains("Projekt bleibt: " + db));
    EXPECT_FALSE(QFileInfo::exists(db + ".new"));

    options.force = true;
    LayOutSuite(options);
    EXPECT_EQ(single(db, "SELECT count(*) FROM E1 WHERE KOM='bearbeitet'"), "0");
    EXPECT_EQ(single(db, "SELECT count(*) FROM E1"), "2");
}

// The example records are complete input: every side has its layers (two or more
// boundaries), flow line and outline, numbered 0, 1, 2, ... without gaps.
TEST(Setup, TheExampleProjectHoldsCompleteRecords)
{
    TempSuite suite;
    const QString db = projectDb(suite, "TE0000.00");
    EXPECT_EQ(rows(db, "SELECT [ID],[KEN],[AKT] FROM [E1] ORDER BY [ID]"),
              (std::vector<QStringList>{{"1", "Beispiel", "True"}, {"2", "Spundwand", "False"}}));
    // Designation and comment fit their boxes (12 and 50 characters).
    EXPECT_EQ(single(db, "SELECT count(*) FROM E1 WHERE length(KEN)>12 OR length(KOM)>50"), "0");
    for (const QString id : {"1", "2"}) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(single(db, "SELECT count(*) FROM E2 WHERE ZGWLS IS NOT NULL AND ZGWRS IS NOT NULL AND ID=" + id), "1");
        struct Table {
            const char* name;
            const char* number;
            int minimum;
        };
        for (const Table& t : {Table{"E3", "I1", 2}, Table{"E4", "I2", 1}, Table{"E5", "I3", 1}}) {
            for (const char* side : {"1", "2"}) {
                const QString where = QStringLiteral(" FROM %1 WHERE ID=%2 AND K=%3").arg(t.name, id, side);
                const int n = single(db, "SELECT count(*)" + where).toInt();
                EXPECT_GE(n, t.minimum) << t.name << " side " << side;
                EXPECT_EQ(single(db, QStringLiteral("SELECT max(%1)").arg(t.number) + where), QString::number(n - 1));
                EXPECT_EQ(single(db, "SELECT count(*)" + where + " AND (Z IS NULL OR "
                                     + (QLatin1String(t.name) == QLatin1String("E3") ? "KF" : "X") + " IS NULL)"),
                          "0");
            }
        }
    }
    // The worked example as stored: levels and the left layers.
    EXPECT_EQ(rows(db, "SELECT [ZGWLS],[ZGWRS] FROM [E2] WHERE [ID]=1"), (std::vector<QStringList>{{"-2", "0"}}));
    EXPECT_EQ(rows(db, "SELECT [Z],[KF] FROM [E3] WHERE [ID]=1 AND [K]=1 ORDER BY [I1]"),
              (std::vector<QStringList>{{"0", "0"}, {"3", "0,0001"}, {"10", "1E-05"}}));
    // The sheet-pile wall: three layers a side, water 2 m higher on the left.
    EXPECT_EQ(single(db, "SELECT count(*) FROM E3 WHERE ID=2 AND K=1"), "4");
    EXPECT_EQ(single(db, "SELECT count(*) FROM E3 WHERE ID=2 AND K=2"), "4");
    EXPECT_EQ(single(db, "SELECT ZGWRS - ZGWLS FROM E2 WHERE ID=2"), "2");

    EXPECT_EQ(single(projectDb(suite, "TE0001.00"), "SELECT count(*) FROM E1"), "0");
    // The presets hold one sample import layout.
    const QString presets = suite.datenFolder() + "/VORGABE.mdb";
    EXPECT_EQ(rows(presets, "SELECT [AKVK],[IDK],[ZL],[TZS] FROM [TREMOL_VE1]"),
              (std::vector<QStringList>{{"BEISPIEL", "1", "2", "<BLANK>"}}));
    EXPECT_EQ(rows(presets, "SELECT [MNR],[SPALTE],[POSITION] FROM [TREMOL_VE2] WHERE [IDK]=1 ORDER BY [MNR]"),
              (std::vector<QStringList>{{"0", "X", "0"}, {"1", "Z", "1"}}));
}

// The stand-in notes each start in a file of the user's own beside it; a link another user
// put at that name is not written through.
TEST(Setup, TheFrameProgramStandInOnlyNotesItsStart)
{
    TempSuite suite(false);
    const QString log = suite.root() + "/KALMARO.log";
    const auto runFrame = [&] {
        QProcess frame;
        frame.setWorkingDirectory(suite.root());
        frame.start(suite.root() + "/KALMARO", {});
        ASSERT_TRUE(frame.waitForFinished(10000));
        EXPECT_EQ(frame.exitCode(), 0);
    };
    for (int run = 1; run <= 2; ++run) {
        runFrame();
        const QList<QByteArray> lines = BytesOf(log).trimmed().split('\n');
        EXPECT_EQ(lines.size(), run);
        EXPECT_TRUE(lines.last().contains("KALMARO"));
    }

    if (OtherUser::Impossible())
        return;
    QTemporaryDir outside;
    const QString privat = outside.path() + "/privat.txt";
    QFile mine(privat);
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.close();
    ASSERT_TRUE(QFile::remove(log));
    ASSERT_TRUE(QFile::link(privat, log));
    ASSERT_EQ(::lchown(QFile::encodeName(log).constData(), OtherUser::Uid(), OtherUser::Gid()), 0);
    runFrame();
    EXPECT_EQ(BytesOf(privat), QByteArray());
}

TEST(Setup, SettingsAreReadFreshAndOnlyRead)
{
    TempSuite suite(false);
    const QString ini = SuiteIniPath();
    EXPECT_EQ(GetSetting("KALMARO", "Extras", "Datenbankpfad"), suite.datenFolder());
    {
        QSettings s(ini, QSettings::IniFormat);
        s.setValue("Extras/Datenbankpfad", "/srv/daten");
    }
    EXPECT_EQ(GetSetting("KALMARO", "Extras", "Datenbankpfad"), "/srv/daten");
    EXPECT_EQ(GetSetting("KALMARO", "Extras", "Fehlt"), "");
    EXPECT_EQ(GetSetting("KALMARO", "extras", "datenbankpfad"), "");
    const QByteArray before = [&] { QFile f(ini); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    QFile::remove(ini);
    EXPECT_EQ(GetSetting("KALMARO", "Extras", "Datenbankpfad"), "");
    EXPECT_FALSE(QFileInfo::exists(ini));
    EXPECT_FALSE(before.isEmpty());
}

TEST(Setup, TheUserIsTheEffectiveLoginUser)
{
    EXPECT_FALSE(UserName().isEmpty());
    EXPECT_FALSE(UserFullName().isEmpty());
    EXPECT_FALSE(UserName().contains(' '));
}

TEST(Setup, TheToolWritesTheTemplateAndLaysOutASuite)
{
    REQUIRE_TOOL();
    const QString tool = Tool();
    QTemporaryDir dir;
    auto run = [&](const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", dir.path() + "/config");
        p.setProcessEnvironment(env);
        p.start(tool, args);
        p.waitForFinished(60000);
        return p.exitCode();
    };
    EXPECT_EQ(run({}), 2);
    EXPECT_EQ(run({"--root"}), 2);
    EXPECT_EQ(run({"--template", dir.path() + "/T.mdb"}), 0);
    EXPECT_EQ(single(dir.path() + "/T.mdb", "SELECT count(*) FROM sqlite_master WHERE type='table'"), "19");

    // With --exe the program and the documents beside it are copied along.
    QDir().mkpath(dir.path() + "/build");
    QFile::copy(tool, dir.path() + "/build/TREMOL");
    QFile help(dir.path() + "/build/TREMOL.html");
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.write("<html></html>");
    help.close();
    EXPECT_EQ(run({"--root", dir.path() + "/suite", "--exe", dir.path() + "/build/TREMOL"}), 0);
    EXPECT_TRUE(QFileInfo(dir.path() + "/suite/TREMOL/TREMOL").isExecutable());
    EXPECT_TRUE(QFileInfo(dir.path() + "/suite/TREMOL/TREMOL.html").isFile());
    EXPECT_TRUE(QFileInfo(dir.path() + "/suite/PROJEKTE/TE0000.00/TREMOL.mdb").isFile());
    QSettings ini(dir.path() + "/config/KALMARO/KALMARO.ini", QSettings::IniFormat);
    EXPECT_EQ(ini.value("Extras/Datenbankpfad").toString(), dir.path() + "/suite/DATEN");
}

// A second user runs the set-up on a suite the first laid out for all users: it enters
// him (admin row, his own settings), writes nothing in the program folder, which is the
// first's, and leaves what it may not write, saying so.
TEST(Setup, ASecondUserIsAddedAndFilesHeMayNotWriteStay)
{
    REQUIRE_OTHER_USER("a second user entered in one suite");
    TempSuite suite(true, TempSuite::Users::All);
    const QString archive = suite.datenFolder() + "/ARCHIV.mdb";
    const QString config = suite.root() + "/configB";
    const auto [error, report] = [&] {
        const OtherUser b;
        return LayOutWithSettingsIn(OptionsFor(suite), config);
    }();
    EXPECT_EQ(error, 0) << report.join('\n').toStdString();
    EXPECT_TRUE(report.contains("Programmordner des Benutzers " + UserNameOf(::geteuid())
                                + ", nichts darin geschrieben: " + suite.programFolder()))
        << report.join('\n').toStdString();
    EXPECT_TRUE(report.contains("Rahmenprogramm bleibt dem Benutzer " + UserNameOf(::geteuid()) + ": " + suite.root()
                                + "/KALMARO"));
    EXPECT_TRUE(report.contains("Archiv: " + archive));
    EXPECT_TRUE(report.contains("Einstellung: " + config + "/KALMARO/KALMARO.ini"));
    EXPECT_EQ(single(archive, "SELECT count(*) FROM ADMIN"), "2");
    EXPECT_EQ(single(archive, "SELECT PROJEKTSPFAD FROM ADMIN WHERE BENUTZER='" + OtherUser::Name() + "'"),
              suite.projectsFolder());
    EXPECT_TRUE(QFileInfo(config + "/KALMARO/KALMARO.ini").isFile());
    EXPECT_FALSE(QFileInfo::exists(suite.programFolder() + "/TREMOL"));
}

// In a suite laid out for all users, nobody renames a folder of another: the suite
// folder, the users' folder and the projects' folder let each remove or rename only his
// own entries (also once the set-up runs again on a suite laid out before), while in a
// project folder every user may replace the project database.
TEST(Setup, NobodyRenamesAnotherUsersFolderInASuiteForAll)
{
    REQUIRE_OTHER_USER("a second user who tries to rename folders of the suite");
    TempSuite suite(true, TempSuite::Users::All);
    const QString benutzer = suite.root() + "/BENUTZER", project = suite.projectsFolder() + "/TE0000.00";
    for (const bool again : {false, true}) {
        SCOPED_TRACE(again ? "the set-up run again on a suite without the bit" : "a new suite");
        if (again) {
            for (const QString& folder : {suite.root(), benutzer, suite.projectsFolder()})
                SetMode(folder, 0777);
            ASSERT_EQ(LayOutWithSettingsIn(OptionsFor(suite), suite.root() + "/config").first, 0);
        }
        for (const QString& folder : {suite.root(), benutzer, suite.projectsFolder()})
            EXPECT_EQ(ModeOf(folder) & 07777, 01777u) << folder.toStdString();
        EXPECT_EQ(ModeOf(project) & S_ISVTX, 0u);
        const OtherUser b;
        for (const QString& folder : {benutzer, suite.projectsFolder(), suite.programFolder(), project})
            EXPECT_NE(::rename(QFile::encodeName(folder).constData(), QFile::encodeName(folder + ".weg").constData()), 0)
                << folder.toStdString();
        // His own folder is his to make and to remove.
        const QString own = benutzer + "/" + OtherUser::Name();
        EXPECT_TRUE(QDir().mkdir(own));
        EXPECT_TRUE(QDir().rmdir(own));
    }
    // A suite folder of another user without the bit is named in the report.
    SetMode(suite.root(), 0777);
    ASSERT_EQ(::chown(QFile::encodeName(suite.root()).constData(), OtherUser::Uid(), gid_t(-1)), 0);
    const auto [error, report] = LayOutWithSettingsIn(OptionsFor(suite), suite.root() + "/config");
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(report.contains("Andere Benutzer dürfen die Einträge des Suite-Ordners umbenennen; sein Eigentümer "
                                "sollte ihm das Sticky-Bit geben (chmod +t): " + suite.root()))
        << report.join('\n').toStdString();
    EXPECT_EQ(ModeOf(suite.root()) & 07777, 0777u);
}

// A suite laid out as the read-me says: the administrator makes the suite folder and the
// users' folder and the projects' folder, his own, for the users' group, and a user of that
// group runs the set-up. It lays the suite out without a word of warning, and his start may
// make his own folder.
TEST(Setup, ASuiteLaidOutAsTheReadmeSaysIsNotWarnedAbout)
{
    REQUIRE_OTHER_USER("a user of the suite who is not its administrator");
    QTemporaryDir dir;
    OpenToAll(dir.path());
    const QString root = dir.path() + "/suite", benutzer = root + "/BENUTZER";
    // mkdir DIR DIR/BENUTZER DIR/PROJEKTE; chgrp stratega …; chmod 3775 …
    for (const QString& folder : {root, benutzer, root + "/PROJEKTE"}) {
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), uid_t(-1), OtherUser::Gid()), 0);
        SetMode(folder, 03775);
    }
    SuiteOptions options;
    options.root = root;
    const OtherUser user;
    const auto [error, report] = LayOutWithSettingsIn(options, dir.path() + "/config");
    EXPECT_EQ(error, 0);
    EXPECT_EQ(FirstWords(report), (QStringList{"Leere Datenbank", "Archiv", "Vorgaben", "Projekt", "Projekt",
                                               "Einstellung", "Rahmenprogramm (Ersatz)"}))
        << report.join('\n').toStdString();
    EXPECT_NO_THROW(CreateOwnFolder(benutzer + "/" + OtherUser::Name()));
}

// In a suite laid out as the read-me says, by a user of the group whose file-creation mask
// leaves the group write (as many systems give their users), from a build made under that
// mask too: nobody but he writes the program folder and its files, which the others may
// read and run as the suite folder lets them. Running the set-up again on a suite laid out
// before, whose program folder let the group write, takes that away and says so.
TEST(Setup, NobodyButItsMakerWritesTheProgramFolder)
{
    REQUIRE_OTHER_USER("a user of the suite who is not its administrator");
    QTemporaryDir dir;
    OpenToAll(dir.path());
    const QString root = dir.path() + "/suite", program = root + "/TREMOL", build = dir.path() + "/build";
    for (const QString& folder : {root, root + "/BENUTZER", root + "/PROJEKTE"}) {
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), uid_t(-1), OtherUser::Gid()), 0);
        SetMode(folder, 03775);
    }
    ASSERT_TRUE(QDir().mkdir(build));
    const QFileDevice::Permissions groupWrites = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                 | QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                 | QFileDevice::ReadOther;
    SuiteOptions options;
    options.root = root;
    options.exe = SmallProgram(build, groupWrites | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    options.documentsFrom = build;
    QFile help(build + "/TREMOL.html");
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.close();
    ASSERT_TRUE(help.setPermissions(groupWrites));
    const QStringList files{program + "/TREMOL", program + "/TREMOL.html", program + "/TREMOL.mdb"};
    const auto modes = [&] {
        QList<mode_t> found{ModeOf(program) & 07777};
        for (const QString& file : files)
            found << (ModeOf(file) & 07777);
        return found;
    };
    const QList<mode_t> makersAlone{02755, 0755, 0644, 0644};
    const auto layOut = [&](const SuiteOptions& with) {
        const OtherUser user;
        const mode_t mask = ::umask(0002);
        const auto result = LayOutWithSettingsIn(with, dir.path() + "/config");
        ::umask(mask);
        return result;
    };

    const auto [error, report] = layOut(options);
    EXPECT_EQ(error, 0) << report.join('\n').toStdString();
    EXPECT_EQ(FirstWords(report), (QStringList{"Programm", "Dokument", "Leere Datenbank", "Archiv", "Vorgaben", "Projekt",
                                               "Projekt", "Einstellung", "Rahmenprogramm (Ersatz)"}));
    EXPECT_EQ(modes(), makersAlone);

    // As an earlier set-up left it; run again without the program and its documents, which
    // then stay as they are.
    SetMode(program, 02775);
    SetMode(files[0], 0775);
    SetMode(files[1], 0664);
    SuiteOptions again;
    again.root = root;
    const auto [errorAgain, reportAgain] = layOut(again);
    EXPECT_EQ(errorAgain, 0) << reportAgain.join('\n').toStdString();
    EXPECT_EQ(reportAgain.mid(0, 3), (QStringList{"Schreibrecht für Gruppe und andere entzogen: " + program,
                                                  "Schreibrecht für Gruppe und andere entzogen: " + files[0],
                                                  "Schreibrecht für Gruppe und andere entzogen: " + files[1]}))
        << reportAgain.join('\n').toStdString();
    EXPECT_EQ(FirstWords(reportAgain.mid(3)), (QStringList{"Leere Datenbank", "Archiv", "Vorgaben bleiben",
                                                           "Projekt bleibt", "Projekt bleibt", "Einstellung",
                                                           "Rahmenprogramm (Ersatz)"}));
    EXPECT_EQ(modes(), makersAlone);
}

// A program folder as an earlier version laid it out: its maker's, with its files, for the
// group to write; the second user is of that group.
void AsAnEarlierVersionLeftIt(const QString& program)
{
    for (const QString& name : QDir(program).entryList(QDir::Files)) {
        const QString file = program + "/" + name;
        ASSERT_EQ(::chown(QFile::encodeName(file).constData(), uid_t(-1), OtherUser::Gid()), 0);
        SetMode(file, name == "TREMOL" ? 0775 : 0664);
    }
    ASSERT_EQ(::chown(QFile::encodeName(program).constData(), uid_t(-1), OtherUser::Gid()), 0);
    SetMode(program, 02775);
}

// The second user puts a file of his own in the place of one in the program folder, as
// mv does.
void PutThereByOtherUser(const QString& path)
{
    const OtherUser b;
    QFile his(path + ".his");
    ASSERT_TRUE(his.open(QIODevice::WriteOnly));
    his.write("#!/bin/sh\necho seines\n");
    his.close();
    ASSERT_TRUE(his.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                   | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                   | QFileDevice::ExeOther));
    ASSERT_EQ(::rename(QFile::encodeName(his.fileName()).constData(), QFile::encodeName(path).constData()), 0);
}

// The entries of a folder, each with its owner and content.
QStringList OwnersAndContents(const QString& folder)
{
    QStringList found;
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        found << name + " " + QString::number(QFileInfo(folder + "/" + name).ownerId()) + " "
                     + QString::fromLatin1(BytesOf(folder + "/" + name).toHex().left(64));
    return found;
}

// On a suite an earlier version laid out, another user of the group put his own program in
// the place of the suite's, or his set-up made every file of the program folder his. The
// maker's set-up run again replaces each with its own and names whose it was; one it does
// not lay out again it removes, naming it too. Nothing of the other's stays his to change,
// nor runs as the next user to start the program.
TEST(Setup, TheMakersSetUpReplacesWhatAnotherUserPutInTheProgramFolder)
{
    REQUIRE_OTHER_USER("another user of the group who put files in the program folder");
    TempSuite suite(true, TempSuite::Users::All);
    const QString program = suite.programFolder(), other = UserNameOf(OtherUser::Uid());
    QTemporaryDir build;
    SuiteOptions withProgram;
    withProgram.root = suite.root();
    withProgram.exe = SmallProgram(build.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    withProgram.documentsFrom = build.path();
    QFile help(build.path() + "/TREMOL.html");
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.write("<html></html>");
    help.close();
    SuiteOptions withoutProgram = withProgram;
    withoutProgram.exe.clear();
    const struct {
        const char* name;
        QStringList his;
        const SuiteOptions& options;
    } cases[] = {
        {"his program in the place of the suite's, the set-up run with the program", {"TREMOL"}, withProgram},
        {"his program in the place of the suite's, the set-up run without it", {"TREMOL"}, withoutProgram},
        {"every file his, and one more", {"TREMOL", "TREMOL.html", "TREMOL.mdb", "TREMOL.odt"}, withProgram},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(LayOutWithSettingsIn(withProgram, suite.root() + "/config").first, 0);
        AsAnEarlierVersionLeftIt(program);
        for (const QString& name : c.his)
            PutThereByOtherUser(program + "/" + name);

        const auto [error, report] = LayOutWithSettingsIn(c.options, suite.root() + "/config");
        EXPECT_EQ(error, 0) << report.join('\n').toStdString();
        for (const QString& name : c.his) {
            const bool laidOut = name != "TREMOL.odt" && (name != "TREMOL" || !c.options.exe.isEmpty());
            const QString line = program + "/" + name + " gehörte Benutzer " + other + (laidOut ? ", ersetzt" : ", entfernt");
            EXPECT_TRUE(report.contains(line)) << line.toStdString() << "\n" << report.join('\n').toStdString();
        }
        EXPECT_FALSE(report.join('\n').contains("Nicht schreibbar")) << report.join('\n').toStdString();
        for (const QString& name : QDir(program).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            EXPECT_EQ(QFileInfo(program + "/" + name).ownerId(), ::geteuid()) << name.toStdString();
            EXPECT_EQ(ModeOf(program + "/" + name) & (S_IWGRP | S_IWOTH), 0u) << name.toStdString();
        }
        if (c.options.exe.isEmpty())
            EXPECT_FALSE(QFileInfo::exists(program + "/TREMOL"));
        else
            EXPECT_EQ(BytesOf(program + "/TREMOL"), BytesOf(c.options.exe));
        if (c.his.contains("TREMOL.odt")) {
            EXPECT_FALSE(QFileInfo::exists(program + "/TREMOL.odt"));
        }
    }
}

// Another user's set-up writes nothing in the program folder of the suite's maker, even
// one an earlier version left for the group to write: it says whose the folder is, and
// fails where it was asked to lay the program out. A file of another user than the maker
// there is named, and fails the set-up: it would run as each user who starts the program.
TEST(Setup, AnotherUsersSetUpWritesNothingInTheProgramFolder)
{
    REQUIRE_OTHER_USER("a second user of the group running the set-up");
    TempSuite suite(true, TempSuite::Users::All);
    const QString program = suite.programFolder(), maker = UserNameOf(::geteuid());
    QTemporaryDir build;
    OpenToAll(build.path());
    SuiteOptions options;
    options.root = suite.root();
    options.exe = SmallProgram(build.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                 | QFileDevice::ReadOther | QFileDevice::ExeOther);
    options.exeAsked = true;
    ASSERT_EQ(LayOutWithSettingsIn(options, suite.root() + "/config").first, 0);
    AsAnEarlierVersionLeftIt(program);
    const QStringList before = OwnersAndContents(program);
    const QString whose = "Programmordner des Benutzers " + maker + ", nichts darin geschrieben: " + program;
    const auto setUpByOther = [&](const SuiteOptions& with) {
        const OtherUser b;
        return LayOutWithSettingsIn(with, suite.root() + "/configB");
    };

    const auto [error, report] = setUpByOther(options);
    EXPECT_EQ(error, VbErr::PermissionDenied);
    EXPECT_TRUE(report.contains(whose)) << report.join('\n').toStdString();
    EXPECT_EQ(report.last(), "Nur der Benutzer " + maker + ", dem der Programmordner gehört, legt dort das Programm ab: "
                                 + program + ".");
    EXPECT_EQ(OwnersAndContents(program), before);

    // Not asked for the program, it fails only on a file of another there.
    SuiteOptions notAsked = options;
    notAsked.exeAsked = false;
    EXPECT_EQ(setUpByOther(notAsked).first, 0);
    PutThereByOtherUser(program + "/TREMOL");
    const auto [errorHis, reportHis] = setUpByOther(notAsked);
    EXPECT_EQ(errorHis, VbErr::PermissionDenied);
    EXPECT_TRUE(reportHis.contains(whose));
    EXPECT_TRUE(reportHis.contains(program + "/TREMOL gehört Benutzer " + UserNameOf(OtherUser::Uid())
                                   + ", bleibt: nur eine Einrichtung durch " + maker + " ersetzt sie"))
        << reportHis.join('\n').toStdString();
    EXPECT_EQ(reportHis.last(), "Im Programmordner liegen Dateien anderer Benutzer als " + maker + ": " + program
                                    + ". Jeder, der das Programm startet, würde sie ausführen oder lesen.");

    // Nor at the frame program's name, where a file of his fails his set-up too: it would
    // run as each user who closes the program.
    const QString frame = suite.root() + "/KALMARO";
    ASSERT_TRUE(QFile::remove(program + "/TREMOL"));
    ASSERT_TRUE(QFile::remove(frame));
    EXPECT_EQ(setUpByOther(notAsked).first, 0);
    EXPECT_FALSE(QFileInfo::exists(frame));
    PutThereByOtherUser(frame);
    const auto [errorFrame, reportFrame] = setUpByOther(notAsked);
    EXPECT_EQ(errorFrame, VbErr::PermissionDenied);
    EXPECT_TRUE(reportFrame.contains(frame + " gehört Benutzer " + UserNameOf(OtherUser::Uid())
                                     + ", bleibt: nur eine Einrichtung durch " + maker + " ersetzt sie"))
        << reportFrame.join('\n').toStdString();
    EXPECT_EQ(reportFrame.last(), "Das Rahmenprogramm ist nicht vom Benutzer " + maker
                                      + ", dem der Programmordner gehört: " + frame + ". TREMOL startet es nicht.");
}

// What the second user plants where the maker's set-up lays out (the program, the
// template, a document, a folder Qt would look in for plugins, a qt.conf, the frame
// program): a link of his, a FIFO, a file of his. The maker's set-up puts its own in place
// of each or removes it, naming whose it was, without writing through a link or waiting on a FIFO. A folder of
// his with a file in it stays: the set-up names it, says that it could not be removed and
// what an administrator does, and ends with exit code 1 and no error number.
TEST(Setup, TheMakersSetUpTakesBackWhatAnotherUserPlantedWhereItLaysOut)
{
    REQUIRE_TOOL();
    REQUIRE_OTHER_USER("another user planting in the program folder and at the frame program");
    QTemporaryDir outside;
    const QString privat = outside.path() + "/privat.txt";
    QTemporaryDir build;
    const QString exe = SmallProgram(build.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile help(build.path() + "/TREMOL.html");
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.close();
    const auto his = [](const QString& path) {
        ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), OtherUser::Uid(), OtherUser::Gid()), 0) << path.toStdString();
    };
    const std::function<void(const QString&)> link = [&](const QString& path) {
            ASSERT_TRUE(QFile::link(privat, path));
            his(path);
        },
        fifo =
            [&](const QString& path) {
                ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0666), 0);
                his(path);
            },
        file =
            [&](const QString& path) {
                QFile planted(path);
                ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
                planted.write("#!/bin/sh\ntouch \"$0.lief\"\n");
                planted.close();
                SetMode(path, 0777);
                his(path);
            },
        folderWithFile = [&](const QString& path) {
            ASSERT_TRUE(QDir().mkdir(path));
            file(path + "/libqhis.so");
            his(path);
        };
    const struct {
        const char* name;
        std::function<void(const QString&)> plant;
    } plants[] = {{"link", link}, {"FIFO", fifo}, {"file", file}};
    const struct {
        const char* entry;   // below the suite folder
        bool laidOut;        // replaced where the set-up lays out a file of its own
    } entries[] = {{"TREMOL/TREMOL", true},        {"TREMOL/TREMOL.mdb", true}, {"TREMOL/TREMOL.html", true},
                   {"TREMOL/imageformats", false}, {"TREMOL/qt.conf", false},   {"KALMARO", true}};
    const QString other = UserNameOf(OtherUser::Uid());
    // Lays out a suite, lets plant put the other's entry at its name and runs the maker's
    // set-up on it: its exit code, its output and its error output.
    const auto setUpAfter = [&](const char* entry, const std::function<void(const QString&)>& plant, QString& path) {
        TempSuite suite(true, TempSuite::Users::All);
        path = suite.root() + "/" + entry;
        QFile::remove(path);
        plant(path);
        {
            QFile mine(privat);
            EXPECT_TRUE(mine.open(QIODevice::WriteOnly));
            mine.write("ihres");
        }
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", suite.root() + "/config");
        tool.setProcessEnvironment(env);
        tool.start(Tool(), {"--root", suite.root(), "--exe", exe});
        const bool ended = tool.waitForFinished(30000);
        if (!ended) {
            tool.kill();
            tool.waitForFinished();
        }
        EXPECT_TRUE(ended) << "the set-up still waits";
        EXPECT_EQ(BytesOf(privat), "ihres");
        EXPECT_FALSE(QFileInfo::exists(path + ".lief"));
        return std::make_tuple(tool.exitCode(), QString::fromLocal8Bit(tool.readAllStandardOutput()),
                               QString::fromLocal8Bit(tool.readAllStandardError()));
    };
    for (const auto& e : entries) {
        for (const auto& p : plants) {
            SCOPED_TRACE(std::string(e.entry) + ", his " + p.name);
            QString path;
            const auto [code, out, err] = setUpAfter(e.entry, p.plant, path);
            EXPECT_EQ(code, 0) << err.toStdString();
            const QString line = path + " gehörte Benutzer " + other + (e.laidOut ? ", ersetzt" : ", entfernt");
            EXPECT_TRUE(out.split('\n').contains(line)) << line.toStdString() << "\n" << out.toStdString();
            struct stat st {};
            EXPECT_TRUE(::lstat(QFile::encodeName(path).constData(), &st) != 0 || st.st_uid == ::geteuid());
        }
    }

    SCOPED_TRACE("his plugin folder with a file in it");
    QString path;
    const auto [code, out, err] = setUpAfter("TREMOL/imageformats", folderWithFile, path);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(out.split('\n').contains(path + " gehört Benutzer " + other
                                         + ", bleibt: Der Ordner kann nicht entfernt werden: er ist nicht leer."))
        << out.toStdString();
    EXPECT_EQ(err, "tremol-setup: Im Programmordner bleibt, was anderen Benutzern gehört: " + QFileInfo(path).path()
                       + ". Ein Administrator entfernt es (als root).\n");
}

// On a suite laid out before the set-up made the users' folder, the user who started
// first owns it and may rename every user's folder in it, and without the sticky bit so
// may all who may write it: running the set-up again names the folder, who may and what
// the owner or an administrator must do. So with the projects' folder, where each user
// keeps his project folders: a set-up run again gives one of the user's own the bit.
TEST(Setup, AUsersOrProjectsFolderThatLetsOneRenameTheOthersFoldersIsNamed)
{
    REQUIRE_OTHER_USER("the owner of a users' folder");
    TempSuite suite(true, TempSuite::Users::All);
    const QString maker = UserNameOf(::geteuid()), other = UserNameOf(OtherUser::Uid());
    const struct {
        QString path;
        QString folder;    // the folder in the report's words
        QString entries;   // the folders of all users in it
    } folders[] = {
        {suite.root() + "/BENUTZER", "den Benutzerordner", "die Ordner aller Benutzer"},
        {suite.root() + "/PROJEKTE", "den Ordner der Projekte", "die Projektordner aller Benutzer"},
    };
    for (const auto& f : folders) {
        SCOPED_TRACE(f.path.toStdString());
        const QString in = f.folder == "den Benutzerordner" ? "im Benutzerordner" : "im Ordner der Projekte";
        const struct {
            const char* name;
            uid_t owner;
            mode_t mode;
            bool runByOther;
            QString line;
        } cases[] = {
            {"the first user's, with the bit", OtherUser::Uid(), 01777, false,
             "Der Benutzer " + other + " besitzt " + f.folder + " und darf darin " + f.entries
                 + " umbenennen: " + f.path
                 + ". Ein Administrator sollte ihn dem Eigentümer des Suite-Ordners übergeben (chown " + maker + ")."},
            {"the first user's, without the bit", OtherUser::Uid(), 0777, false,
             "Der Benutzer " + other + " besitzt " + f.folder + " und darf darin, wie jeder andere Benutzer, "
                 + f.entries + " umbenennen: " + f.path
                 + ". Ein Administrator sollte ihn dem Eigentümer des "
                   "Suite-Ordners übergeben (chown "
                 + maker + ") und ihm das Sticky-Bit geben (chmod +t)."},
            {"the maker's without the bit, the set-up run by another", ::geteuid(), 0777, true,
             "Andere Benutzer dürfen " + in + " " + f.entries + " umbenennen: " + f.path + ". Sein Eigentümer " + maker
                 + " sollte ihm das Sticky-Bit geben (chmod +t)."},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            ASSERT_EQ(::chown(QFile::encodeName(f.path).constData(), c.owner, gid_t(-1)), 0);
            SetMode(f.path, c.mode);
            const auto [error, report] = [&] {
                std::optional<OtherUser> b;
                if (c.runByOther)
                    b.emplace();
                return LayOutWithSettingsIn(OptionsFor(suite), suite.root() + (c.runByOther ? "/configB" : "/config"));
            }();
            EXPECT_EQ(error, 0);
            EXPECT_TRUE(report.contains(c.line)) << report.join('\n').toStdString();
        }
        // One of the maker's is given the bit by his set-up run again, and not named.
        ASSERT_EQ(::chown(QFile::encodeName(f.path).constData(), ::geteuid(), gid_t(-1)), 0);
        SetMode(f.path, 0777);
        const QStringList report = LayOutWithSettingsIn(OptionsFor(suite), suite.root() + "/config").second;
        EXPECT_FALSE(report.join('\n').contains(f.entries)) << report.join('\n').toStdString();
        EXPECT_EQ(ModeOf(f.path) & 07777, 01777u);
    }
}

// On a suite whose archive the user may not write the set-up stops before it changes
// anything: nothing written, his settings neither.
TEST(Setup, AnArchiveTheUserMayNotWriteStopsTheSetUpBeforeAnyChange)
{
    REQUIRE_UNPRIVILEGED();
    TempSuite suite(true, TempSuite::Users::All);
    const QString archive = suite.datenFolder() + "/ARCHIV.mdb";
    const QString config = suite.root() + "/configB";
    const QByteArray before = BytesOf(archive);
    ASSERT_TRUE(QFile::setPermissions(archive, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const auto [refused, message] = [&] {
        const Unprivileged user;
        return LayOutWithSettingsIn(OptionsFor(suite), config);
    }();
    EXPECT_EQ(refused, VbErr::PermissionDenied);
    EXPECT_EQ(message, QStringList{"Das Archiv kann nicht geschrieben werden: " + archive + ". Nichts wurde geändert."});
    EXPECT_EQ(BytesOf(archive), before);
    EXPECT_FALSE(QFileInfo::exists(suite.programFolder() + "/TREMOL"));
    EXPECT_FALSE(QFileInfo::exists(config));
}

// A suite laid out under a strict file-creation mask, in a suite folder made for a group
// (from a build made under that mask too): the program folder and its files get what the
// suite folder grants (reading, passing, running), as the data folders get theirs, and a
// further user's set-up ends ready to start. One whom the program folder does not let
// run the program or read the template is told so, and the set-up fails.
TEST(Setup, UnderAStrictMaskTheProgramFolderGetsWhatTheSuiteFolderGrants)
{
    REQUIRE_TOOL();
    REQUIRE_UNPRIVILEGED();
    QTemporaryDir dir;
    OpenToAll(dir.path());
    const QString build = dir.path() + "/build", root = dir.path() + "/suite", program = root + "/TREMOL";
    ASSERT_TRUE(QDir().mkpath(build));
    ASSERT_TRUE(QFile::copy(Tool(), build + "/TREMOL"));
    // The further user runs a copy of the tool in the open folder: the build's own may lie
    // where he cannot reach it (a checkout in root's home, mode 0700).
    const QString tool = build + "/tremol-setup";
    ASSERT_TRUE(QFile::copy(Tool(), tool));
    ASSERT_TRUE(QFile::setPermissions(tool, QFile::permissions(tool) | QFileDevice::ExeOther | QFileDevice::ReadOther));
    ASSERT_TRUE(MayRunUnprivileged(tool)) << "the unprivileged user cannot run " << tool.toStdString()
                                        << ": may he pass every folder above " << dir.path().toStdString() << "?";
    ASSERT_TRUE(QFile::setPermissions(build + "/TREMOL", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QFile help(build + "/TREMOL.html");
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.write("<html></html>");
    help.close();
    ASSERT_TRUE(help.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // The suite folder of the further user's group (as root, the second user's).
    ASSERT_TRUE(QDir().mkpath(root));
    const gid_t group = ::geteuid() == 0 ? OtherUser::Gid() : ::getegid();
    ASSERT_EQ(::chown(QFile::encodeName(root).constData(), uid_t(-1), group), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(root).constData(), 02775), 0);

    // The suite's maker, with the program, and a further user, without it unless asked,
    // run the set-up under the strict mask; its exit code and its error channel.
    const auto setUp = [&](bool furtherUser, bool withProgram = false) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", dir.path() + (furtherUser ? "/configB" : "/configA"));
        env.insert("LC_ALL", "C");
        p.setProcessEnvironment(env);
        if (furtherUser)
            RunUnprivileged(p);
        const mode_t mask = ::umask(077);
        p.start(tool, furtherUser && !withProgram ? QStringList{"--root", root}
                                                  : QStringList{"--root", root, "--exe", build + "/TREMOL"});
        ::umask(mask);
        // A start or an end that fails says why in the process's own words.
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
            return std::make_pair(-1, p.errorString());
        return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardError()).trimmed());
    };
    ASSERT_EQ(setUp(false), std::make_pair(0, QString()));
    const auto others = [](const QString& path) {
        return QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                           | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    };
    const QFileDevice::Permissions read = QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const QFileDevice::Permissions pass = read | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    EXPECT_EQ(others(program), pass);
    EXPECT_EQ(others(program + "/TREMOL"), pass);
    EXPECT_EQ(others(program + "/TREMOL.html"), read);
    EXPECT_EQ(others(program + "/TREMOL.mdb"), read);
    EXPECT_EQ(others(root + "/DATEN"), pass | QFileDevice::WriteGroup);
    EXPECT_EQ(QFileInfo(program).groupId(), group);
    EXPECT_EQ(setUp(true), std::make_pair(0, QString()));
    // The program folder is the maker's: the further user asked to lay the program out
    // there is told whose it is.
    if (::geteuid() == 0) {
        EXPECT_EQ(setUp(true, true), std::make_pair(1, "tremol-setup: Nur der Benutzer " + UserNameOf(0)
                                                           + ", dem der Programmordner gehört, legt dort das Programm ab: "
                                                           + program + "."));
    }

    // A program folder he may not write, with files he may not use (as one laid out
    // before, or narrowed since).
    ASSERT_TRUE(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner | read
                                                   | QFileDevice::ExeGroup | QFileDevice::ExeOther));
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | read;
    ASSERT_TRUE(QFile::setPermissions(program + "/TREMOL", readOnly));
    EXPECT_EQ(setUp(true), std::make_pair(1, "tremol-setup: Sie können das Programm nicht starten: " + program
                                                          + "/TREMOL darf von Ihnen nicht ausgeführt werden."));
    ASSERT_TRUE(QFile::setPermissions(program + "/TREMOL", readOnly | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther));
    ASSERT_TRUE(QFile::setPermissions(program + "/TREMOL.mdb", QFileDevice::WriteOwner));
    EXPECT_EQ(setUp(true), std::make_pair(1, "tremol-setup: Sie können das Programm nicht starten: " + program
                                                          + "/TREMOL.mdb darf von Ihnen nicht gelesen werden."));
    ASSERT_TRUE(QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::WriteOwner));   // to be removed
}

// On FAT (a USB stick, a share mounted without Unix modes) every file shows the owner and
// modes its mount gives, and a mode change is refused: the set-up lays the whole suite out
// there all the same, changing no mode, and a program the file system does not show as
// runnable is named by the check at its end.
TEST(Setup, OnFatTheSuiteIsLaidOutWithTheModesTheFileSystemShows)
{
    for (const FatDriver driver : {FatDriver::Kernel, FatDriver::Fuse}) {
        SCOPED_TRACE(driver == FatDriver::Kernel ? "kernel's driver" : "FUSE");
        QTemporaryDir dir;
        SuiteOptions options;
        options.root = dir.path() + "/suite";
        options.exe = SmallProgram(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const AsOnFat fat(driver);
        const auto [error, report] = LayOutWithSettingsIn(options, dir.path() + "/config");
        EXPECT_EQ(error, 0) << report.join('\n').toStdString();
        EXPECT_EQ(FirstWords(report), (QStringList{"Programm", "Leere Datenbank", "Archiv", "Vorgaben", "Projekt",
                                                   "Projekt", "Einstellung", "Rahmenprogramm (Ersatz)"}));
        // As it was made, under the file-creation mask: no mode given.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        EXPECT_EQ(ModeOf(options.root + "/TREMOL/TREMOL") & 07777, 0644u & ~mask);
        try {
            CheckProgramStartable(options.root);
            ADD_FAILURE() << "the program is taken as runnable";
        } catch (const VbError& e) {
            EXPECT_EQ(e.text(), "Sie können das Programm nicht starten: " + options.root
                                    + "/TREMOL/TREMOL darf von Ihnen nicht ausgeführt werden.");
        }
    }
}

// On a real FAT, mounted through FUSE over the suite folder: the suite is laid out whole,
// and the program may be started there. Mounted so that others may write, the suite folder
// and the users' folder are named, with what works there: no sticky bit does.
TEST(Setup, OnARealFatTheSuiteIsLaidOutReadyToStart)
{
    const QStringList laidOut{"Programm",        "Dokument", "Dokument", "Dokument", "Leere Datenbank",
                              "Archiv",          "Vorgaben", "Projekt",  "Projekt",  "Einstellung",
                              "Rahmenprogramm (Ersatz)"};
    for (const bool open : {false, true}) {
        QTemporaryDir dir;
        const QString root = dir.path() + "/suite";
        ASSERT_TRUE(QDir().mkdir(root));
        const FatMount fat(root, open ? QStringList{"allow_other", "umask=000"} : QStringList());
        // The reason alone, one line: a trace in scope would follow it with its file and line.
        if (!fat.whyNot().isEmpty())
            GTEST_SKIP() << "no FAT to mount: " << fat.whyNot().toStdString();
        SCOPED_TRACE(open ? "others may write" : "the mount's user alone");
        SuiteOptions options;
        options.root = root;
        options.exe = SmallProgram(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        options.documentsFrom = BuildProgramFolder();
        const auto [error, report] = LayOutWithSettingsIn(options, dir.path() + "/config");
        EXPECT_EQ(error, 0) << report.join('\n').toStdString();
        const QStringList named{
            "Andere Benutzer dürfen die Einträge des Suite-Ordners umbenennen; sein Dateisystem (fuse.fusefat) kennt "
            "kein Sticky-Bit, das verhindert nur eine Einbindung, in der kein anderer schreiben darf: "
                + root,
            "Andere Benutzer dürfen im Benutzerordner die Ordner aller Benutzer umbenennen: " + root
                + "/BENUTZER. Der "
                  "Ordner liegt auf einem Dateisystem ohne eigene Eigentümer und Rechte (fuse.fusefat): sie kommen aus "
                  "seiner Einbindung. Ein Benutzerordner dort dient dem einen Benutzer, dem die Einbindung gehört, "
                  "eingebunden so, dass kein anderer darin schreiben darf (etwa mit uid=BENUTZER,umask=022).",
            "Andere Benutzer dürfen im Ordner der Projekte die Projektordner aller Benutzer umbenennen: " + root
                + "/PROJEKTE. Sein Dateisystem (fuse.fusefat) kennt kein Sticky-Bit: das verhindert nur eine "
                  "Einbindung, in der kein anderer schreiben darf."};
        EXPECT_EQ(report.mid(0, report.size() - laidOut.size()), open ? named : QStringList());
        EXPECT_EQ(FirstWords(report.mid(report.size() - laidOut.size())), laidOut);
        EXPECT_NO_THROW(CheckProgramStartable(root));
        EXPECT_TRUE(QFileInfo(root + "/KALMARO").isExecutable());
    }
}
