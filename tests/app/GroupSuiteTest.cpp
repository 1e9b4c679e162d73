// A suite laid out for a group as the administrator's guide lays it out: the user runs the
// program, a colleague of her group plants what he may plant there. Nothing he puts on the
// way leads what she does onto a file or folder of her own outside the suite; a link of her
// own or of root's (a project folder on another disk) works, and a project file found
// elsewhere than where her working copy came from is named so in the save's question.
#include "AppFixture.h"
#include "support/OtherUser.h"
#include <QImageReader>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <sys/stat.h>

namespace {

class GroupSuite : public AppFixture {
protected:
    void SetUp() override
    {
        REQUIRE_GROUP_MEMBERS("the guide's layout for a group");
        suite = std::make_unique<TempSuite>(true, TempSuite::Users::Group);
        SetMode(outside.path(), 0755);
        // A folder of the user's own outside the suite, with a file and another project of hers.
        ASSERT_TRUE(QDir().mkdir(privat()));
        ASSERT_TRUE(QFile::copy(projectDb(), privat() + QStringLiteral("/TREMOL.mdb")));
        QFile text(privatText());
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("privat\n");
        text.close();
        for (const QString& mine : {privat(), privat() + QStringLiteral("/TREMOL.mdb"), privatText()})
            ASSERT_EQ(::chown(QFile::encodeName(mine).constData(), ActingAs::Uid(Member::User), ActingAs::Group()), 0);
        SetMode(privat(), 0700);
    }
    void TearDown() override
    {
        if (main) {
            const ActingAs user(Member::User);
            main.reset();
        }
        AppFixture::TearDown();
    }

    QString privat() const { return outside.filePath(QStringLiteral("privat")); }
    QString privatText() const { return privat() + QStringLiteral("/privat.txt"); }
    // What the user's own folder holds, every entry and its bytes.
    QStringList PrivatNow() const
    {
        QStringList now;
        for (const QString& name : QDir(privat()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            now << name + QLatin1Char('=') + QString::fromLatin1(BytesOf(privat() + QLatin1Char('/') + name).toHex());
        return now;
    }
    // The user's start, as her: running, or ended with its box.
    frmMAIN::StartResult StartAsUser()
    {
        const ActingAs user(Member::User);
        main.reset();
        return Start();
    }
    // Her project for the next start: the admin row names it.
    void Choose(const QString& project)
    {
        Exec(archive(), QStringLiteral("UPDATE [ADMIN] SET [PROJEKT]='%1' WHERE [BENUTZER]='%2'")
                            .arg(project, ActingAs::Name(Member::User)));
    }
    // A project folder the colleague made, with the project database of his (the group may
    // write both, as the set-up's folders and databases are).
    void ProjectOfHis(const QString& project)
    {
        const ActingAs colleague(Member::Colleague);
        const QString folder = suite->projectsFolder() + QLatin1Char('/') + project;
        ASSERT_TRUE(QDir().mkdir(folder));
        SetMode(folder, 02775);
        ASSERT_TRUE(QFile::copy(projectDb(), folder + QStringLiteral("/TREMOL.mdb")));
        SetMode(folder + QStringLiteral("/TREMOL.mdb"), 0664);
    }
    // The page's screen copy under a name, answered as the user answers its boxes.
    void CopyOfTheScreen(const QString& name)
    {
        const ActingAs user(Member::User);
        dialogs->shown.clear();
        dialogs->inputAnswers = {name};
        dialogs->msgAnswers = {MsgResult::OK};
        main->stbMAIN->Panels(12).SetVisible(true);
        main->stbMAIN_PanelClick(12);
    }
    void Save(MsgResult answer)
    {
        const ActingAs user(Member::User);
        dialogs->shown.clear();
        dialogs->msgAnswers = {answer};
        main->cnnX()->Execute(QStringLiteral("UPDATE [E1] SET [KOM]='von ihr' WHERE [KEN]='Beispiel'"));
        main->MarkChanged();
        main->mnuSPEICHERN_Click();
    }
    QStringList BoxTexts() const
    {
        QStringList texts;
        for (const MsgBoxRequest& box : Boxes())
            texts << box.text;
        return texts;
    }
    QString HisLinkTo(const QString& link, const QString& to) const
    {
        return QStringLiteral("Zugriff verweigert: ") + link + QStringLiteral("\r\nDie Verknüpfung gehört Benutzer ")
               + ActingAs::Name(Member::Colleague) + QStringLiteral(" und führt zu ") + to
               + QStringLiteral(". In einem Ordner, in den auch andere schreiben dürfen, folgt das Programm nur "
                                "Verknüpfungen von Ihnen selbst oder vom Administrator (root); es wurde dort nichts "
                                "geschrieben.");
    }

    QTemporaryDir outside;
};

}   // namespace

// "Kopie" saves the screen copy as the PDF is printed: a colleague's link at its name, or
// in place of the project's bitmap folder, is refused and named, and nothing of hers is
// written; a bitmap folder he made is the group's, and takes the copy.
TEST_F(GroupSuite, TheScreenCopyGoesThroughNoLinkOfAColleague)
{
    ASSERT_EQ(StartAsUser(), frmMAIN::StartResult::Running);
    main->stbMAIN->Panels(6).setText(QStringLiteral("Beispiel"));
    const QString folder = suite->projectsFolder() + QStringLiteral("/TE0000.00/JPG");
    const QString bitmap = folder + QStringLiteral("/Beispiel-1.bmp");
    const auto hisFolder = [&] {
        ASSERT_TRUE(QDir().mkdir(folder));
        SetMode(folder, 02775);
    };
    const struct {
        const char* name;
        std::function<void()> plant;
        QString refusal;   // "" where the copy is saved
    } cases[] = {
        {"his link at the bitmap's name, in his folder",
         [&] {
             hisFolder();
             ASSERT_TRUE(QFile::link(privatText(), bitmap));
         },
         HisLinkTo(bitmap, privatText())},
        {"his link in place of the bitmap folder", [&] { ASSERT_TRUE(QFile::link(privat(), folder)); },
         HisLinkTo(folder, privat())},
        {"his bitmap folder", hisFolder, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(folder);
        QDir(folder).removeRecursively();
        const QStringList before = PrivatNow();
        {
            const ActingAs colleague(Member::Colleague);
            c.plant();
        }
        CopyOfTheScreen(QStringLiteral("Beispiel-1"));
        EXPECT_EQ(PrivatNow(), before);
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(Boxes().empty()) << BoxTexts().join(QStringLiteral("\n|")).toStdString();
            EXPECT_EQ(QImageReader(bitmap).format(), QByteArray("bmp"));
            continue;
        }
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, QStringLiteral("VB-Error: 70\n") + c.refusal);
    }
}

// A colleague who renames his project folder away and puts his link in its place, leading
// to a folder of hers with another project of her own: her save of his project refuses
// the link, naming it, and writes nothing there (no project, no lock file); her working copy
// keeps her change. Her next start names it as what lies in place of the project folder.
TEST_F(GroupSuite, AColleaguesLinkInPlaceOfAProjectFolderIsNeverFollowed)
{
    ProjectOfHis(QStringLiteral("TE0002.00"));
    Choose(QStringLiteral("TE0002.00"));
    ASSERT_EQ(StartAsUser(), frmMAIN::StartResult::Running);
    const QString his = suite->projectsFolder() + QStringLiteral("/TE0002.00");
    {
        const ActingAs colleague(Member::Colleague);
        ASSERT_TRUE(QDir().rename(his, his + QStringLiteral(".alt")));
        ASSERT_TRUE(QFile::link(privat(), his));
    }
    const QStringList before = PrivatNow();
    Save(MsgResult::Yes);
    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("VB-Error: 70\n") + HisLinkTo(his, privat())
                                      + QStringLiteral("\r\nDie Projektdatenbank bleibt unverändert.")});
    EXPECT_EQ(PrivatNow(), before);
    EXPECT_TRUE(main->Changed());

    dialogs->shown.clear();
    dialogs->msgAnswers = {MsgResult::OK};
    EXPECT_EQ(StartAsUser(), frmMAIN::StartResult::Ended);
    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("Projektsverzeichnis TE0002.00 kann nicht benutzt werden:\r\n")
                                      + HisLinkTo(his, privat())});
    EXPECT_EQ(PrivatNow(), before);
}

// A colleague's link at the name of his project's database, leading to a project of hers
// she keeps to herself: her start refuses it, naming it, before anything reads it, so that
// nothing of hers comes into her working copy (and with her next save into his project).
TEST_F(GroupSuite, AColleaguesLinkAtAProjectDatabasesNameIsNeverReadThrough)
{
    ProjectOfHis(QStringLiteral("TE0002.00"));
    const QString his = suite->projectsFolder() + QStringLiteral("/TE0002.00/TREMOL.mdb");
    const QString hers = privat() + QStringLiteral("/TREMOL.mdb");
    {
        const ActingAs colleague(Member::Colleague);
        ASSERT_TRUE(QFile::remove(his));
        ASSERT_TRUE(QFile::link(hers, his));
    }
    Choose(QStringLiteral("TE0002.00"));
    dialogs->msgAnswers = {MsgResult::OK};
    EXPECT_EQ(StartAsUser(), frmMAIN::StartResult::Ended);
    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("Die Arbeitskopie des Projekts TE0002.00 kann nicht angelegt "
                                                     "werden:\r\n")
                                      + HisLinkTo(his, hers)});
    EXPECT_FALSE(QFileInfo::exists(root() + QStringLiteral("/BENUTZER/") + ActingAs::Name(Member::User)
                                   + QStringLiteral("/TREMOL.mdb")));
}

// A project folder on another disk, linked by root or by the user herself, works: started
// and saved without a box. Linked anew meanwhile to another file, the save asks, naming the
// file where it is found now and where the working copy came from, and not its owner as the
// one who saved it.
TEST_F(GroupSuite, AProjectFolderLinkedByRootOrTheUserWorksAndAFileFoundElsewhereIsNamedSo)
{
    for (const bool byRoot : {true, false}) {
        SCOPED_TRACE(byRoot ? "root's link" : "her own link");
        const QString project = byRoot ? QStringLiteral("TE0003.00") : QStringLiteral("TE0004.00");
        const QString link = suite->projectsFolder() + QLatin1Char('/') + project;
        QString disks[2];
        for (int n = 0; n < 2; ++n) {
            disks[n] = outside.filePath(QStringLiteral("platte%1-%2").arg(n).arg(project));
            ASSERT_TRUE(QDir().mkdir(disks[n]));
            ASSERT_TRUE(QFile::copy(projectDb(), disks[n] + QStringLiteral("/TREMOL.mdb")));
            Exec(disks[n] + QStringLiteral("/TREMOL.mdb"),
                 QStringLiteral("UPDATE [E1] SET [KOM]='Platte %1' WHERE [KEN]='Spundwand'").arg(n));
            for (const QString& mine : {disks[n], disks[n] + QStringLiteral("/TREMOL.mdb")})
                ASSERT_EQ(::chown(QFile::encodeName(mine).constData(), ActingAs::Uid(Member::User), ActingAs::Group()),
                          0);
        }
        const auto linkTo = [&](const QString& disk) {
            std::optional<ActingAs> user;
            if (!byRoot)
                user.emplace(Member::User);
            QFile::remove(link);
            ASSERT_TRUE(QFile::link(disk, link));
        };
        linkTo(disks[0]);
        Choose(project);
        dialogs->shown.clear();
        ASSERT_EQ(StartAsUser(), frmMAIN::StartResult::Running);
        Save(MsgResult::Yes);
        EXPECT_TRUE(Boxes().empty()) << BoxTexts().join(QStringLiteral("\n|")).toStdString();
        EXPECT_EQ(CStr(Scalar(disks[0] + QStringLiteral("/TREMOL.mdb"),
                              QStringLiteral("SELECT [KOM] FROM [E1] WHERE [KEN]='Beispiel'"))),
                  QStringLiteral("von ihr"));

        linkTo(disks[1]);
        const QString found = disks[1] + QStringLiteral("/TREMOL.mdb");
        const QString changed = CStr(Variant(FromDateTime(StateOfFile(found)->modified())));
        Save(MsgResult::No);
        EXPECT_EQ(
            BoxTexts(),
            QStringList{QStringLiteral("Die Projektdatenbank des Projekts ") + project
                        + QStringLiteral(" liegt nicht mehr, wo Ihre Arbeitskopie angelegt oder zuletzt "
                                         "gespeichert wurde (")
                        + disks[0] + QStringLiteral("/TREMOL.mdb), sondern unter ") + found
                        + QStringLiteral("; sie wurde zuletzt geändert: am ") + changed
                        + QStringLiteral(".\r\nJa: sie trotzdem durch Ihre Arbeitskopie ersetzen; was sie enthält, "
                                         "geht verloren.\r\nNein: sie lassen, wie sie ist; Ihre Arbeitskopie "
                                         "bleibt erhalten und wird beim nächsten Start angeboten.")});
        EXPECT_EQ(CStr(Scalar(found, QStringLiteral("SELECT [KOM] FROM [E1] WHERE [KEN]='Spundwand'"))),
                  QStringLiteral("Platte 1"));
        // Her copy of this project goes with the run: the next starts on another one.
        {
            const ActingAs user(Member::User);
            main.reset();
        }
        const QString copy = root() + QStringLiteral("/BENUTZER/") + ActingAs::Name(Member::User)
                             + QStringLiteral("/TREMOL.mdb");
        QFile::remove(copy);
        QFile::remove(OriginMarker(copy));
    }
}
