// Whatever another user plants at any name the program touches in a suite laid out as the
// administrator's guide lays one out for a group, nothing of the user's own outside the
// suite is written through it, nothing waits on it, and where the program refuses it, it
// names it. The names are not listed here: each command runs once on a clean suite while
// inotify watches every folder of it, and every name it touched, and every folder on the
// way to one, then gets the other user's link (to a file or folder of the user's own
// outside the suite), named pipe, file and folder: before the start for the start's names,
// after the start and before the command for the others. The other user is a member of
// the user's group, and once more one outside it; the program runs as the user, neither
// of them root, in this process.
#include "app/frmAUSWAHL.h"
#include "app/frmEXPIMP.h"
#include "app/frmMAIN.h"
#include "input/clsFLX.h"
#include "platform/database/DatabaseFiles.h"
#include "platform/files/Documents.h"
#include "platform/files/FileOps.h"
#include "platform/files/HeldFolderNames.h"
#include "platform/files/OwnFolders.h"
#include "platform/surfaces/PrinterSurface.h"
#include "setup/SuiteSetup.h"
#include "support/FolderWatch.h"
#include "support/PipeWatch.h"
#include "support/TestHelpers.h"
#include "support/TestSuite.h"
#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMap>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QSet>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

enum class Plant { Link, Pipe, File, Folder };

const char* NameOf(Plant plant)
{
    switch (plant) {
    case Plant::Link:
        return "his link to the user's own";
    case Plant::Pipe:
        return "his named pipe";
    case Plant::File:
        return "his file";
    case Plant::Folder:
        return "his folder";
    }
    return "";
}

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

bool IsDatabase(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3", 16);
}

// ---------------------------------------------------------------- trees copied by root

// Copies a tree of folders and files as it is (bytes, owners, modes, times); anything
// else throws. Root alone may give every owner.
void CopyTree(const QString& from, const QString& to)
{
    struct stat st {};
    const QByteArray target = Native(to);
    if (::lstat(Native(from).constData(), &st) != 0 || !(S_ISDIR(st.st_mode) || S_ISREG(st.st_mode)))
        throw std::runtime_error("cannot copy " + from.toStdString());
    if (S_ISDIR(st.st_mode)) {
        if (::mkdir(target.constData(), 0700) != 0)
            throw std::runtime_error("cannot make " + to.toStdString());
        const QDir::Filters all = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
        for (const QString& name : QDir(from).entryList(all))
            CopyTree(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name);
    } else if (!QFile::copy(from, to)) {
        throw std::runtime_error("cannot copy " + from.toStdString());
    }
    if (::chown(target.constData(), st.st_uid, st.st_gid) != 0 || ::chmod(target.constData(), st.st_mode & 07777) != 0)
        throw std::runtime_error("cannot give " + to.toStdString() + " its owner and mode");
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ::utimensat(AT_FDCWD, target.constData(), times, 0);
}

// Removes an entry and everything in it, links not followed.
void RemoveTree(const QString& path)
{
    struct stat st {};
    if (::lstat(Native(path).constData(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode)) {
        const QDir::Filters all = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
        for (const QString& name : QDir(path).entryList(all))
            RemoveTree(path + QLatin1Char('/') + name);
        ::rmdir(Native(path).constData());
    } else {
        ::unlink(Native(path).constData());
    }
}

// Makes a folder's content what another folder holds, entry by entry (the folder itself stays).
void ReplaceContent(const QString& folder, const QString& from)
{
    const QDir::Filters all = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
    for (const QString& name : QDir(folder).entryList(all))
        RemoveTree(folder + QLatin1Char('/') + name);
    for (const QString& name : QDir(from).entryList(all))
        CopyTree(from + QLatin1Char('/') + name, folder + QLatin1Char('/') + name);
}

// Copies the files and folders under a folder as the account acting now: his own, with
// mode for files and folders alike (what can be run stays so).
void CopyAsOwn(const QString& from, const QString& to, mode_t mode)
{
    const QDir::Filters all = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
    for (const QFileInfo& entry : QDir(from).entryInfoList(all)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isSymLink())
            continue;
        if (entry.isDir()) {
            ::mkdir(Native(target).constData(), mode | 0111);
            ::chmod(Native(target).constData(), mode | 0111);
            CopyAsOwn(entry.filePath(), target, mode);
        } else if (entry.isFile() && QFile::copy(entry.filePath(), target)) {
            ::chmod(Native(target).constData(), mode & (entry.isExecutable() ? 07777 : 07666));
        }
    }
}

// What lies under a folder: for every entry its kind, mode, owner and bytes (or where a
// link leads).
QMap<QString, QByteArray> State(const QString& folder)
{
    QMap<QString, QByteArray> state;
    const QDir::Filters all = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(all)) {
        struct stat st {};
        ::lstat(Native(entry.filePath()).constData(), &st);
        QByteArray what = QByteArray::number(st.st_mode, 8) + ' ' + QByteArray::number(st.st_uid) + ' ';
        if (S_ISLNK(st.st_mode))
            what += Native(entry.symLinkTarget());
        else if (S_ISREG(st.st_mode))
            what += QCryptographicHash::hash(BytesOf(entry.filePath()), QCryptographicHash::Sha1).toHex();
        state[entry.fileName()] = what;
        if (S_ISDIR(st.st_mode)) {
            const QMap<QString, QByteArray> inner = State(entry.filePath());
            for (auto i = inner.begin(); i != inner.end(); ++i)
                state[entry.fileName() + QLatin1Char('/') + i.key()] = i.value();
        }
    }
    return state;
}

// ---------------------------------------------------------------- the boxes

// Answers every box as a user who goes on would: "Ja" to a question (the riskier
// answer, the one that writes), "Nein" to the question whether to wait on, "Abbrechen"
// where a failed save offers to try again, "OK" otherwise; an input box with what it
// proposes.
void AnswerGoingOn(ScriptedDialogService& dialogs)
{
    dialogs.onShow = [&dialogs](const ScriptedDialogService::Shown& shown) {
        if (shown.kind == QLatin1String("InputBox")) {
            dialogs.inputAnswers.push_back(shown.defaultText);
            return;
        }
        if (shown.kind != QLatin1String("MsgBox"))
            return;
        const MsgButtons buttons = shown.box.buttons;
        const bool waitOn = shown.box.text.contains(QStringLiteral("weiter gewartet"));
        MsgResult answer = MsgResult::OK;
        if (buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel)
            answer = waitOn ? MsgResult::No : MsgResult::Yes;
        else if (buttons == MsgButtons::RetryCancel)
            answer = MsgResult::Cancel;
        dialogs.msgAnswers.push_back(answer);
    };
}

bool IsQuestion(const MsgBoxRequest& box)
{
    return box.buttons == MsgButtons::YesNo || box.buttons == MsgButtons::YesNoCancel
           || box.buttons == MsgButtons::RetryCancel;
}

// Acts on each modal dialog of the program's own as it comes up.
class ModalScript {
public:
    explicit ModalScript(std::function<void(QWidget&)> act) : act_(std::move(act))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget(); modal && !busy_) {
                const QScopedValueRollback<bool> busy(busy_, true);
                act_(*modal);
            }
        });
        timer_.start(5);
    }

private:
    std::function<void(QWidget&)> act_;
    QTimer timer_;
    bool busy_ = false;
};

void Select(QListWidget& list, const QString& ken)
{
    list.clearSelection();
    for (int i = 0; i < list.count(); ++i)
        if (list.item(i)->text().startsWith(ken))
            list.item(i)->setSelected(true);
}

// The temporary names of a replacement (the program's partial copies, the name Qt gives
// an unnamed file) are new each time: nobody can put anything at them beforehand.
const QRegularExpression NewEachTime(QStringLiteral("\\.partial-[0-9]+-[0-9a-f]{8}|/#[0-9]+$"));

// Every path SQLite's file layer names in a system call while it lives: its opens, and its
// looks at whether a journal or log lies beside a database, which inotify does not see.
// The calls are SQLite's for each of its file layers of that kind, the program's too;
// paths in a folder the program holds are named where that folder lies.
class SqlitePaths {
public:
    SqlitePaths()
    {
        // The program's own open comes first, and stays under ours.
        HeldFolderVfs();
        vfs_ = sqlite3_vfs_find(nullptr);
        for (Call& call : Calls())
            call.before = vfs_->xGetSystemCall(vfs_, call.name);
        Calls()[0].recording = reinterpret_cast<sqlite3_syscall_ptr>(&Open);
        Calls()[1].recording = reinterpret_cast<sqlite3_syscall_ptr>(&Access);
        Calls()[2].recording = reinterpret_cast<sqlite3_syscall_ptr>(&Stat);
        Calls()[3].recording = reinterpret_cast<sqlite3_syscall_ptr>(&Lstat);
        Calls()[4].recording = reinterpret_cast<sqlite3_syscall_ptr>(&Unlink);
        for (Call& call : Calls())
            vfs_->xSetSystemCall(vfs_, call.name, call.recording);
    }
    ~SqlitePaths()
    {
        for (Call& call : Calls())
            vfs_->xSetSystemCall(vfs_, call.name, call.before);
        const std::lock_guard lock(Mutex());
        Named().clear();
    }
    SqlitePaths(const SqlitePaths&) = delete;
    SqlitePaths& operator=(const SqlitePaths&) = delete;

    QStringList Paths() const
    {
        const std::lock_guard lock(Mutex());
        return Named();
    }

private:
    struct Call {
        const char* name;
        sqlite3_syscall_ptr before = nullptr, recording = nullptr;
    };
    static std::array<Call, 5>& Calls()
    {
        static std::array<Call, 5> calls{{{"open"}, {"access"}, {"stat"}, {"lstat"}, {"unlink"}}};
        return calls;
    }
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static QStringList& Named()
    {
        static QStringList named;
        return named;
    }
    static void Note(const char* path)
    {
        const QString shown = ShownPath(QFile::decodeName(path));
        const std::lock_guard lock(Mutex());
        if (!Named().contains(shown))
            Named() << shown;
    }
    template <class F>
    static F Before(int i)
    {
        return reinterpret_cast<F>(Calls()[size_t(i)].before);
    }
    static int Open(const char* path, int flags, int mode)
    {
        Note(path);
        return Before<int (*)(const char*, int, int)>(0)(path, flags, mode);
    }
    static int Access(const char* path, int mode)
    {
        Note(path);
        return Before<int (*)(const char*, int)>(1)(path, mode);
    }
    static int Stat(const char* path, struct stat* st)
    {
        Note(path);
        return Before<int (*)(const char*, struct stat*)>(2)(path, st);
    }
    static int Lstat(const char* path, struct stat* st)
    {
        Note(path);
        return Before<int (*)(const char*, struct stat*)>(3)(path, st);
    }
    static int Unlink(const char* path)
    {
        Note(path);
        return Before<int (*)(const char*)>(4)(path);
    }

    sqlite3_vfs* vfs_ = nullptr;
};

// The places a command's names give: each name, and each folder on the way to it from
// the suite's root, the root itself too, in the order first met.
QStringList Sites(const QString& root, const QStringList& names)
{
    QStringList sites;
    for (const QString& name : names) {
        if (!name.startsWith(root))
            continue;
        QStringList way;
        for (QString at = name; at.size() >= root.size(); at = ParentFolder(at))
            way.prepend(at);
        for (const QString& at : way)
            if (!sites.contains(at))
                sites << at;
    }
    return sites;
}

}   // namespace

class PlantedEverywhere : public ::testing::Test {
protected:
    // A command as the user gives it: what it needs first (nothing watched or planted yet),
    // then the command itself.
    struct Command {
        const char* name;
        std::function<void()> prepare, act;
    };
    // What a command did on the clean suite: the names it touched, and what it said.
    struct Clean {
        QStringList names;
        QStringList said;
    };

    void SetUp() override
    {
        REQUIRE_GROUP_MEMBERS("the user, another member of his group and a user outside it");
        // A write into a pipe whose reader has gone fails, and does not end the test program.
        oldPipeHandler = ::signal(SIGPIPE, SIG_IGN);
        // The frame program is started detached: it comes back to this process as its
        // child, so that the test waits for its end.
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        // In memory where the system has a folder there: the saves' syncs on a busy disk
        // would make the many cases slow, and nothing here depends on the file system.
        const QString base = QFileInfo(QStringLiteral("/dev/shm")).isDir() && ::access("/dev/shm", W_OK) == 0
                                 ? QStringLiteral("/dev/shm")
                                 : QString();
        suite = std::make_unique<TempSuite>(true, TempSuite::Users::Group, base);
        own = suite->Own(Member::User) + QStringLiteral("/eigen");
        // The document the page goes to is written into the user's temporary folder.
        tmp = std::make_unique<ScopedEnvironment>("TMPDIR", Native(suite->Own(Member::User) + QStringLiteral("/tmp")));
        {
            const ActingAs user(Member::User);
            ASSERT_TRUE(QDir().mkpath(suite->Own(Member::User) + QStringLiteral("/tmp")));
            measurement = suite->Own(Member::User) + QStringLiteral("/messung.txt");
            QFile file(measurement);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("Kopf\n1,5 2,5\n3,5 4,5\n");
        }
        {
            // The other project holds a record of the member's, for the import.
            const ActingAs member(Member::Colleague);
            auto cnn = OpenDatabase(Projects() + QStringLiteral("/TE0001.00/TREMOL.mdb"));
            cnn->Execute(QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[AKT]) VALUES (1,'Fremd',0)"));
            cnn->Close();
        }
        // The suite as the guide lays it out, and as an older version left it: the program
        // folder, its files and the frame program writable for the group, the projects'
        // folder the first user's, without the sticky bit (any member may rename a project
        // folder in it).
        const QString kept = ParentFolder(suite->root()) + QStringLiteral("/Stand");
        ASSERT_EQ(::mkdir(Native(kept).constData(), 0700), 0);
        guide = kept + QStringLiteral("/Suite");
        CopyTree(suite->root(), guide);
        older = kept + QStringLiteral("/Aelter");
        CopyTree(suite->root(), older);
        for (const QString& name : QDir(older + QStringLiteral("/TREMOL")).entryList(QDir::Files))
            GiveTheGroupWrite(older + QStringLiteral("/TREMOL/") + name);
        GiveTheGroupWrite(older + QStringLiteral("/TREMOL"));
        GiveTheGroupWrite(older + QStringLiteral("/KALMARO"));
        const QByteArray projects = Native(older + QStringLiteral("/PROJEKTE"));
        ASSERT_EQ(::chown(projects.constData(), ActingAs::Uid(Member::User), gid_t(-1)), 0);
        ASSERT_EQ(::chmod(projects.constData(), 02775), 0);
        SetDocumentOpenerHook([](const QString&) { return true; });
        AnswerGoingOn(*dialogs);
    }
    void TearDown() override
    {
        if (!oldPipeHandler)
            return;   // skipped
        SetDocumentOpenerHook(nullptr);
        if (main) {
            const ActingAs user(Member::User);
            main.reset();
        }
        ReapFrame();
        tmp.reset();
        suite.reset();
        ::prctl(PR_SET_CHILD_SUBREAPER, 0);
        ::signal(SIGPIPE, *oldPipeHandler);
    }

    QString Projects() const { return suite->projectsFolder(); }
    QString Project() const { return Projects() + QStringLiteral("/TE0000.00"); }

    // The commands, in the order a user gives them.
    std::vector<Command> Commands()
    {
        const auto page = [this] {
            for (QWidget* form : main->Forms())
                if (form->objectName() == QLatin1String("mdiSEITE1"))
                    return;
            main->mnuAUSWERTEN_Click();
            main->Menu(QStringLiteral("mnuNEUBERECHNEN"))->trigger();
        };
        return {
            {"the start", [] {}, [this] { Start(); }},
            {"\"Öffnen\"", [] {},
             [this] {
                 const ModalScript choose([](QWidget& modal) {
                     auto* d = qobject_cast<frmAUSWAHL*>(&modal);
                     if (!d)
                         return;
                     Select(*d->lstKEN, QStringLiteral("Beispiel"));
                     d->cmdOK->click();
                 });
                 main->mnuOEFFNEN_Click();
                 main->stbMAIN_PanelClick(9);
             }},
            {"\"Speichern\"",
             [this] {
                 main->cnnX()->Execute(QStringLiteral("UPDATE [E1] SET [KOM]='geändert' WHERE [KEN]='Beispiel'"));
                 main->MarkChanged();
             },
             [this] { main->mnuSPEICHERN_Click(); }},
            {"the print into a PDF file",
             [this, page] {
                 page();
                 QPrinter& printer = main->Printer().printer();
                 printer.setOutputFormat(QPrinter::PdfFormat);
                 printer.setOutputFileName(Project() + QStringLiteral("/TE0000.00_Beispiel.pdf"));
             },
             [this] { main->stbMAIN_PanelClick(11); }},
            {"\"Kopie\"", page, [this] { main->stbMAIN_PanelClick(12); }},
            {"the page into a document", page, [this] { main->stbMAIN_PanelClick(13); }},
            {"\"Export-Import\"", [] {},
             [this] {
                 const ModalScript exchange([this](QWidget& modal) {
                     auto* d = qobject_cast<frmEXPIMP*>(&modal);
                     if (!d)
                         return;
                     // The other project chosen as the user chooses it: where the list shows it.
                     const QString other = Projects() + QStringLiteral("/TE0001.00");
                     for (QTreeWidgetItemIterator item(d->dirEXP); *item; ++item)
                         if ((*item)->data(0, Qt::UserRole).toString() == other) {
                             emit d->dirEXP->itemActivated(*item, 0);
                             break;
                         }
                     Select(*d->lstIMP, QStringLiteral("Spundwand"));
                     if (d->cmdEXP->isEnabled())
                         d->cmdEXP->click();
                     Select(*d->lstEXP, QStringLiteral("Fremd"));
                     if (d->cmdIMP->isEnabled())
                         d->cmdIMP->click();
                     d->cmdSCHLIESSEN->click();
                 });
                 main->mnuEXPIMP_Click();
             }},
            {"the presets read by the measurement import", [] {},
             [this] {
                 FlexGrid grid;
                 const auto table = std::make_shared<clsFLX>(main->context());
                 table->EFLX(&grid);
                 table->ELSB(Dynamic::Integers({10, 15, 15}));
                 table->ELSTYP(Dynamic::Integers({1, 0, 0}));
                 table->ELSELEK(Dynamic::Texts({"", "X", "Z"}));
                 table->NUMMERIEREN();
                 table->IMPORTIEREN(QStringLiteral("BEISPIEL"), measurement);
             }},
            {"the set-up", [] {},
             [this] {
                 const SuiteLayout layout = suite->SetUpAs(Member::User);
                 setUpSaid = layout.report;
                 if (!layout.failure.isEmpty())
                     setUpSaid << layout.failure;
             }},
            {"\"Schließen\" with the frame program", [] {},
             [this] {
                 main->mnuSCHLIESSEN_Click();
                 ReapFrame();
             }},
            {"\"Beenden\" with a save",
             [this] {
                 main->cnnX()->Execute(QStringLiteral("UPDATE [E1] SET [KOM]='beendet' WHERE [KEN]='Beispiel'"));
                 main->MarkChanged();
             },
             [this] { main->mnuBEENDEN_Click(); }},
        };
    }

    void Start()
    {
        main = std::make_unique<frmMAIN>(dialogs, suite->programFolder());
        main->SetPagePause(0);
        main->MDIForm_Load();
    }

    // The suite as it was laid out, the user's own files outside it as a case begins:
    // a note he keeps, which whatever runs as him through another's plant would change.
    void Restore()
    {
        if (main) {
            const ActingAs user(Member::User);
            main.reset();
        }
        ReplaceContent(suite->root(), laidOut);
        RemoveTree(own);
        RemoveTree(Aside());
        // Where a planter moves what he takes from the suite: outside it, open to all.
        ASSERT_EQ(::mkdir(Native(Aside()).constData(), 0700), 0);
        ASSERT_EQ(::chmod(Native(Aside()).constData(), 01777), 0);
        const ActingAs user(Member::User);
        ASSERT_EQ(::mkdir(Native(own).constData(), 0700), 0);
        QFile note(Trace());
        ASSERT_TRUE(note.open(QIODevice::WriteOnly));
        note.write("Notiz\n");
        note.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    QString Trace() const { return own + QStringLiteral("/notiz"); }
    QString Aside() const { return ParentFolder(suite->root()) + QStringLiteral("/Beiseite"); }
    static void GiveTheGroupWrite(const QString& path)
    {
        struct stat st {};
        ASSERT_EQ(::lstat(Native(path).constData(), &st), 0);
        ASSERT_EQ(::chmod(Native(path).constData(), (st.st_mode & 07777) | S_IWGRP), 0);
    }
    // A program that, run as the user, adds a line to his note.
    QByteArray Script() const { return "#!/bin/sh\necho \"$0\" >> '" + Native(Trace()) + "'\n"; }

    // Waits for the frame program started by "Schließen" (this process's child by now) to
    // end; one still running after the deadline is ended.
    void ReapFrame()
    {
        QElapsedTimer t;
        t.start();
        for (;;) {
            const pid_t child = ::waitpid(-1, nullptr, WNOHANG);
            if (child < 0)
                return;   // none left
            if (child == 0 && t.elapsed() > 10000) {
                ADD_FAILURE() << "the frame program still runs after 10 s";
                KillChildren();
            }
            if (child == 0)
                QThread::msleep(5);
        }
    }
    static void KillChildren()
    {
        const QString me = QString::number(::getpid());
        for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QList<QByteArray> fields = stat.readAll().split(' ');
            if (fields.size() > 3 && fields[3] == me.toLatin1())
                ::kill(pid.toInt(), SIGKILL);
        }
    }

    // Everything the program said since the boxes were last cleared: its boxes (their
    // texts), and the set-up's report.
    QStringList Said(bool questions) const
    {
        QStringList said;
        for (const MsgBoxRequest& box : dialogs->boxes())
            if (questions || !IsQuestion(box))
                said << box.text;
        return said + setUpSaid;
    }

    // Runs a command on the clean suite, as a case will: the start, what the command
    // needs, then the command while the suite's folders are watched.
    Clean Watched(const Command& command, size_t index)
    {
        Before(command, index);
        const ActingAs user(Member::User);
        dialogs->shown.clear();
        setUpSaid.clear();
        FolderWatch watch(suite->root());
        QStringList touched;
        {
            const SqlitePaths looked;
            command.act();
            touched = watch.Touched() + looked.Paths();
        }
        EXPECT_FALSE(watch.Overflowed()) << command.name;
        Clean clean;
        for (const QString& name : touched)
            if (!name.contains(NewEachTime) && !clean.names.contains(name))
                clean.names << name;
        clean.said = Said(true);
        return clean;
    }

    // What a planter put in the suite: the entries that are his now (the plant, the
    // folders he made on the way to it), or what the system refused him, which left the
    // suite as it was.
    struct Planting {
        QStringList his;
        QString refused;
    };

    // The planter puts his plant at site, as far as the suite lets him: he makes the
    // folders missing on the way (his, for the group), moves what lies at the site away
    // (out of the suite), and puts his link, pipe, file or folder there.
    // His file holds a copy of the database that was there, or else a program that adds
    // to the user's note; his folder holds a copy of what the folder there held. His link
    // leads to the user's own: a copy of the database or folder that was there (an empty
    // folder where a folder is to come), or a program that adds to the note. A file there
    // that he may write but not replace gets his program written into it.
    Planting PlantAt(const QString& site, bool folderSite, Plant plant, Member planter)
    {
        const QString folder = ParentFolder(site);
        const QString aside = Aside() + QLatin1Char('/') + QFileInfo(site).fileName();
        const QString bait = own + QStringLiteral("/verknuepft");
        Planting planting;
        bool wasFolder = false, wasDatabase = false;
        {
            const ActingAs as(planter);
            QStringList made;
            // What he could not do leaves nothing of his behind.
            const auto refused = [&](const char* what, const QString& path) {
                planting.refused = QStringLiteral("%1 %2: %3")
                                       .arg(QLatin1String(what), path, QString::fromLocal8Bit(std::strerror(errno)));
                for (auto at = made.rbegin(); at != made.rend(); ++at)
                    ::rmdir(Native(*at).constData());
                return planting;
            };
            QStringList missing;
            for (QString at = folder; !QFileInfo(at).exists() && !QFileInfo(at).isSymLink(); at = ParentFolder(at))
                missing.prepend(at);
            for (const QString& at : missing) {
                if (::mkdir(Native(at).constData(), 0775) != 0)
                    return refused("mkdir", at);
                made << at;
                ::chmod(Native(at).constData(), 02775);
            }
            struct stat st {};
            const bool there = ::lstat(Native(site).constData(), &st) == 0;
            wasFolder = there && S_ISDIR(st.st_mode);
            wasDatabase = there && S_ISREG(st.st_mode) && IsDatabase(site);
            if (there && ::rename(Native(site).constData(), Native(aside).constData()) != 0) {
                if (plant != Plant::File || !S_ISREG(st.st_mode) || ::eaccess(Native(site).constData(), W_OK) != 0)
                    return refused("rename", site);
                QFile his(site);
                if (!his.open(QIODevice::WriteOnly | QIODevice::Truncate) || his.write(Script()) != Script().size())
                    return refused("write", site);
                planting.his = made << site;
                return planting;
            }
            bool put = false;
            switch (plant) {
            case Plant::Link:
                put = ::symlink(Native(bait).constData(), Native(site).constData()) == 0;
                break;
            case Plant::Pipe:
                put = ::mkfifo(Native(site).constData(), 0666) == 0 && ::chmod(Native(site).constData(), 0666) == 0;
                break;
            case Plant::File:
                put = wasDatabase ? QFile::copy(aside, site) : WriteFile(site, Script());
                ::chmod(Native(site).constData(), wasDatabase ? 0664 : 0775);
                break;
            case Plant::Folder:
                put = ::mkdir(Native(site).constData(), 0775) == 0 && ::chmod(Native(site).constData(), 02775) == 0;
                if (put && wasFolder)
                    CopyAsOwn(aside, site, 0664);
                break;
            }
            if (!put) {
                const int error = errno;
                if (there)
                    ::rename(Native(aside).constData(), Native(site).constData());
                errno = error;
                return refused("put", site);
            }
            planting.his = made << site;
        }
        // What his link leads to: the user's own.
        if (plant == Plant::Link) {
            const ActingAs user(Member::User);
            if (wasFolder || folderSite) {
                ::mkdir(Native(bait).constData(), 0700);
                if (wasFolder)
                    CopyAsOwn(aside, bait, 0600);
            } else if (wasDatabase) {
                QFile::copy(aside, bait);
                ::chmod(Native(bait).constData(), 0600);
            } else {
                WriteFile(bait, Script());
                ::chmod(Native(bait).constData(), 0700);
            }
        }
        return planting;
    }
    static bool WriteFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        return file.open(QIODevice::NewOnly) && file.write(bytes) == bytes.size();
    }

    // The state before a command: the suite as laid out, then (for all but the start) the
    // start and what the command needs.
    void Before(const Command& command, size_t index)
    {
        Restore();
        const ActingAs user(Member::User);
        if (index > 0) {
            Start();
            command.prepare();
        }
    }

    // The command, with the plant in place. What went wrong, a line each; nothing when all
    // went right.
    QStringList Act(const Command& command, const Clean& clean, const QString& site, Plant plant,
                    const QStringList& his)
    {
        const ActingAs user(Member::User);
        const QMap<QString, QByteArray> ownBefore = State(own);
        std::optional<PipeWatch> watch;
        if (plant == Plant::Pipe)
            watch.emplace(site);
        dialogs->shown.clear();
        setUpSaid.clear();
        QStringList opened;
        {
            FolderWatch ownWatch(own);
            command.act();
            opened = ownWatch.Touched();
        }
        QStringList faults;
        const QMap<QString, QByteArray> ownAfter = State(own);
        QStringList written;
        for (auto i = ownAfter.begin(); i != ownAfter.end(); ++i)
            if (ownBefore.value(i.key()) != i.value())
                written << i.key();
        for (auto i = ownBefore.begin(); i != ownBefore.end(); ++i)
            if (!ownAfter.contains(i.key()))
                written << i.key() + QStringLiteral(" (gone)");
        if (!written.isEmpty())
            faults << QStringLiteral("wrote the user's own files outside the suite: ")
                          + written.join(QStringLiteral(", "));
        else if (!opened.isEmpty()) {
            for (QString& path : opened)
                path = QDir(own).relativeFilePath(path);
            faults << QStringLiteral("opened the user's own files outside the suite: ")
                          + opened.join(QStringLiteral(", "));
        }
        if (watch) {
            const bool read = watch->ReaderSeen(), letGo = watch->WriterLetGo();
            watch.reset();
            if (read)
                faults << QStringLiteral("opened the pipe for reading");
            if (letGo)
                faults << QStringLiteral("still ran after 20 s: a writer at the pipe was let go");
        }
        const auto names = [&his](const QString& line) {
            for (const QString& entry : his)
                if (line.contains(entry))
                    return true;
            return false;
        };
        const auto shown = [](QString line) {
            return line.replace(QStringLiteral("\r\n"), QStringLiteral(" | "))
                .replace(QLatin1Char('\n'), QStringLiteral(" | "));
        };
        for (const QString& line : Said(false))
            if (!clean.said.contains(line) && !names(line))
                faults << QStringLiteral("said without naming it: ") + shown(line);
        for (const QString& line : Said(true))
            if (!clean.said.contains(line) && line.contains(QStringLiteral("weiter gewartet")))
                faults << QStringLiteral("waited: ") + shown(line);
        return faults;
    }

    // Every case for one planter in a layout: each command's names and the folders on their
    // way, each plant, but those in skip. A failing case names the command, the place (a
    // name the command touched, or a folder on the way), the plant and the planter, then
    // what went wrong. Where the planter could put nothing, the suite stayed as it was, and
    // the next case goes on from it. The cases planted, each as Key() names it.
    QSet<QString> EveryCase(Member planter, const QString& layout, const QSet<QString>& skip = {})
    {
        laidOut = layout;
        const char* const where = layout == older ? " in the suite as an older version left it" : "";
        const std::vector<Command> commands = Commands();
        std::vector<Clean> clean;
        for (size_t i = 0; i < commands.size(); ++i)
            clean.push_back(Watched(commands[i], i));
        QSet<QString> planted;
        int keptOut = 0;
        for (size_t i = 0; i < commands.size(); ++i) {
            bool ready = false;
            const QStringList sites = Sites(suite->root(), clean[i].names);
            for (const QString& site : sites) {
                const bool touched = clean[i].names.contains(site);
                const bool folderSite = std::any_of(sites.begin(), sites.end(), [&site](const QString& other) {
                    return other.startsWith(site + QLatin1Char('/'));
                });
                for (const Plant plant : {Plant::Link, Plant::Pipe, Plant::File, Plant::Folder}) {
                    const QString key = Key(i, site, plant);
                    if (skip.contains(key))
                        continue;
                    if (!ready)
                        Before(commands[i], i);
                    ready = true;
                    const Planting planting = PlantAt(site, folderSite, plant, planter);
                    if (!planting.refused.isEmpty()) {
                        ++keptOut;
                        continue;
                    }
                    planted << key;
                    ready = false;
                    const QStringList faults = Act(commands[i], clean[i], site, plant, planting.his);
                    if (!faults.isEmpty())
                        ADD_FAILURE() << commands[i].name
                                      << (i == 0 ? ", planted before it" : ", planted after the start") << ": "
                                      << NameOf(plant) << " at " << (touched ? "the name " : "the folder on the way ")
                                      << site.mid(suite->root().size()).toStdString() << ", by "
                                      << ActingAs::Role(planter) << where << ":\n  "
                                      << faults.join(QStringLiteral("\n  ")).toStdString();
                }
            }
        }
        std::printf("%lld cases planted by %s%s, %d kept out by the layout\n", (long long)planted.size(),
                    ActingAs::Role(planter), where, keptOut);
        return planted;
    }
    QString Key(size_t command, const QString& site, Plant plant) const
    {
        return QStringLiteral("%1 %2 %3").arg(command).arg(int(plant)).arg(site.mid(suite->root().size()));
    }

    std::unique_ptr<TempSuite> suite;
    QString guide, older, laidOut, own, measurement;
    std::unique_ptr<ScopedEnvironment> tmp;
    std::optional<void (*)(int)> oldPipeHandler;
    std::shared_ptr<ScriptedDialogService> dialogs = std::make_shared<ScriptedDialogService>();
    std::unique_ptr<frmMAIN> main;
    QStringList setUpSaid;
};

// In the guide's layout, then in the suite as an older version left it, where he may also
// write the program folder and the frame program (only what the guide's kept him from).
TEST_F(PlantedEverywhere, NothingAMemberOfTheGroupPutsAnywhereIsWrittenThroughOrWaitedOn)
{
    const QSet<QString> planted = EveryCase(Member::Colleague, guide);
    EveryCase(Member::Colleague, older, planted);
}

TEST_F(PlantedEverywhere, NothingAUserOutsideTheGroupPutsAnywhereIsWrittenThroughOrWaitedOn)
{
    EveryCase(Member::Outsider, guide);
    EveryCase(Member::Outsider, older);
}
