// What a second user of the group can put at a name the program opens or makes in a folder
// others may write: a link of his (to a file of the user's own outside the suite), a named
// pipe of his, a file of his. Whatever he plants, nothing of the user's own is written
// through it and nothing waits on it; where the program refuses the entry, its box names
// it. A file of his where the group's files belong to whoever wrote them last is the normal
// case and keeps working.
#include "AppFixture.h"
#include "platform/surfaces/PrinterSurface.h"
#include "support/OtherUser.h"
#include "support/PipeWatch.h"
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>

namespace {

enum class Plant { Link, Pipe, HeldPipe, File };
enum class Expect { Refused, Works };

const char* NameOf(Plant plant)
{
    switch (plant) {
    case Plant::Link:
        return "a link of his";
    case Plant::Pipe:
        return "a named pipe of his";
    case Plant::HeldPipe:
        return "a named pipe of his, held open at its other end";
    case Plant::File:
        return "a file of his";
    }
    return "";
}

class PlantedEntries : public AppFixture {
public:
    // The user's run: the start, a change saved, a print into the PDF file proposed in
    // the project folder. What each step said, its boxes and errors, in order.
    QStringList Run()
    {
        QStringList boxes, said;
        if (Start() == frmMAIN::StartResult::Running) {
            main->cnnX()->Execute(QStringLiteral("UPDATE [E1] SET [KOM]='gespeichert' WHERE [KEN]='Beispiel'"));
            main->MarkChanged();
            main->mnuSPEICHERN_Click();
            PrinterSurface& printer = main->Printer();
            printer.printer().setOutputFormat(QPrinter::PdfFormat);
            printer.printer().setOutputFileName(Pdf());
            try {
                PrintRun run(printer);
                printer.Print(QStringLiteral("TREMOL"));
                printer.EndDoc();
                run.End();
            } catch (const VbError& e) {
                said << e.text();
            }
        }
        for (const MsgBoxRequest& box : Boxes())
            boxes << box.text;
        return boxes + said;
    }
    QString Pdf() const { return ParentFolder(projectDb()) + QStringLiteral("/TE0000.00_Beispiel.pdf"); }
    QString Presets() const { return suite->datenFolder() + QStringLiteral("/VORGABE.mdb"); }
    using AppFixture::archive;
    using AppFixture::projectDb;
};

// One row: a name in a shared folder of the suite, and what each plant there leads to.
struct Row {
    const char* name;
    std::function<QString(const PlantedEntries&)> path;
    Expect link, pipe, file;

    Expect Expected(Plant plant) const { return plant == Plant::Link ? link : plant == Plant::File ? file : pipe; }
};

// The user's own folder outside the suite, which another user's link leads into.
struct OwnFolder {
    QTemporaryDir dir;
    QString File() const { return dir.filePath(QStringLiteral("privat.mdb")); }
};

// Puts the plant at path as the second user, where the entry there (if any) was first
// his too: his file holds what was there; his link leads to the user's own file, which
// holds the same. A pipe he holds open stays open while held lives.
void PlantAt(const QString& path, Plant plant, const OwnFolder& own, int& held)
{
    const QByteArray was = QFileInfo::exists(path) ? BytesOf(path) : QByteArray("privat\n");
    {
        QFile mine(own.File());
        ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
        ASSERT_EQ(mine.write(was), was.size());
    }
    QFile::remove(path);
    const OtherUser b;
    switch (plant) {
    case Plant::Link:
        ASSERT_TRUE(QFile::link(own.File(), path));
        break;
    case Plant::Pipe:
    case Plant::HeldPipe:
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0666), 0);
        if (plant == Plant::HeldPipe) {
            held = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE(held, 0);
        }
        break;
    case Plant::File: {
        QFile his(path);
        ASSERT_TRUE(his.open(QIODevice::WriteOnly));
        ASSERT_EQ(his.write(was), was.size());
        ASSERT_TRUE(his.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                       | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther));
        break;
    }
    }
}

}   // namespace

TEST_F(PlantedEntries, NothingAnotherUserPutsAtANameIsWrittenThroughOrWaitedOn)
{
    REQUIRE_OTHER_USER("another user's plants in the suite");
    const auto archive = [](const PlantedEntries& f) { return f.archive(); };
    const auto presets = [](const PlantedEntries& f) { return f.Presets(); };
    const auto project = [](const PlantedEntries& f) { return f.projectDb(); };
    const auto beside = [](auto file, const char* suffix) {
        return [file, suffix](const PlantedEntries& f) { return file(f) + QLatin1String(suffix); };
    };
    const Row rows[] = {
        {"the archive", archive, Expect::Refused, Expect::Refused, Expect::Works},
        {"the archive's journal", beside(archive, "-journal"), Expect::Refused, Expect::Refused, Expect::Works},
        {"the archive's log", beside(archive, "-wal"), Expect::Refused, Expect::Refused, Expect::Works},
        {"the archive's shared memory", beside(archive, "-shm"), Expect::Refused, Expect::Refused, Expect::Works},
        {"the presets", presets, Expect::Refused, Expect::Refused, Expect::Works},
        {"the presets' journal", beside(presets, "-journal"), Expect::Refused, Expect::Refused, Expect::Works},
        {"the project database", project, Expect::Refused, Expect::Refused, Expect::Works},
        {"the project's journal", beside(project, "-journal"), Expect::Refused, Expect::Refused, Expect::Works},
        {"the project's log", beside(project, "-wal"), Expect::Refused, Expect::Refused, Expect::Works},
        {"the project's shared memory", beside(project, "-shm"), Expect::Refused, Expect::Refused, Expect::Works},
        // The saves' lock: refused and said so, the save goes on without it.
        {"the lock of the project's saves", beside(project, ".lock"), Expect::Refused, Expect::Refused, Expect::Works},
        // A pipe at the PDF's name is replaced by the print, never opened.
        {"the PDF file", [](const PlantedEntries& f) { return f.Pdf(); }, Expect::Refused, Expect::Works,
         Expect::Works},
    };
    for (const Row& row : rows) {
        for (const Plant plant : {Plant::Link, Plant::Pipe, Plant::HeldPipe, Plant::File}) {
            SCOPED_TRACE(std::string(NameOf(plant)) + " at " + row.name);
            main.reset();
            dialogs->shown.clear();
            // Whatever the run asks or reports, it is answered "OK": each box is looked at below.
            dialogs->msgAnswers.assign(8, MsgResult::OK);
            suite.reset();
            suite = std::make_unique<TempSuite>(true, TempSuite::Users::All);
            const QString path = row.path(*this);
            const OwnFolder own;
            int held = -1;
            ASSERT_NO_FATAL_FAILURE(PlantAt(path, plant, own, held));
            const QByteArray ownBefore = BytesOf(own.File());
            QStringList said;
            bool waitedOn = false;
            if (plant == Plant::HeldPipe) {
                // Nothing waits on a pipe with both ends open: what counts is what is said.
                said = Run();
                ::close(held);
            } else {
                const PipeWatch watch(path);
                said = Run();
                waitedOn = watch.ReaderSeen();
            }
            EXPECT_FALSE(waitedOn);
            EXPECT_EQ(BytesOf(own.File()), ownBefore);
            const QDir::Filters every = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
            EXPECT_EQ(QDir(own.dir.path()).entryList(every), QStringList{QStringLiteral("privat.mdb")});
            if (row.Expected(plant) == Expect::Refused) {
                // Once, in one box or error, and nothing nameless besides.
                EXPECT_EQ(said.size(), 1) << said.join(QStringLiteral("\n|")).toStdString();
                EXPECT_FALSE(said.filter(path).isEmpty()) << said.join(QStringLiteral("\n|")).toStdString();
                continue;
            }
            EXPECT_TRUE(said.isEmpty()) << said.join(QStringLiteral("\n|")).toStdString();
            EXPECT_EQ(CStr(Scalar(projectDb(), QStringLiteral("SELECT [KOM] FROM [E1] WHERE [KEN]='Beispiel'"))),
                      QStringLiteral("gespeichert"));
            EXPECT_TRUE(BytesOf(Pdf()).startsWith("%PDF"));
        }
    }
}
