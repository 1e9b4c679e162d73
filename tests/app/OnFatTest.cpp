// A suite on FAT, a file system without Unix modes or hard links.
#include "SharedProjectFixture.h"

namespace {

// A FAT file system in an image of its own, mounted through FUSE over an empty folder
// for as long as it lives; where the machine does not allow it, why not.
class FatMount {
public:
    explicit FatMount(const QString& folder) : folder_(folder)
    {
        const QString mkfs = Tool(QStringLiteral("mkfs.vfat")), fusefat = Tool(QStringLiteral("fusefat"));
        if (::geteuid() != 0)
            whyNot_ = QStringLiteral("a FUSE mount needs root here");
        else if (mkfs.isEmpty() || fusefat.isEmpty())
            whyNot_ = QStringLiteral("mkfs.vfat (dosfstools) or fusefat is not installed");
        else if (!QFileInfo::exists(QStringLiteral("/dev/fuse")))
            whyNot_ = QStringLiteral("the machine has no /dev/fuse");
        if (!whyNot_.isEmpty())
            return;
        const QString image = images_.filePath(QStringLiteral("fat.img"));
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(32 << 20))
            whyNot_ = QStringLiteral("no room for the image");
        file.close();
        if (whyNot_.isEmpty() && !Run(mkfs, {QStringLiteral("-n"), QStringLiteral("TREMOL"), image}))
            whyNot_ = QStringLiteral("mkfs.vfat failed");
        if (whyNot_.isEmpty() && !Run(fusefat, {QStringLiteral("-o"), QStringLiteral("rw+"), image, folder}))
            whyNot_ = QStringLiteral("fusefat could not mount the image (no FUSE here?)");
        mounted_ = whyNot_.isEmpty();
    }
    ~FatMount()
    {
        if (mounted_ && !Run(QStringLiteral("umount"), {folder_}))
            Run(QStringLiteral("umount"), {QStringLiteral("-l"), folder_});
    }
    FatMount(const FatMount&) = delete;
    FatMount& operator=(const FatMount&) = delete;
    const QString& whyNot() const { return whyNot_; }

private:
    static QString Tool(const QString& name)
    {
        const QString found = QStandardPaths::findExecutable(name);
        return found.isEmpty() ? QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")})
                               : found;
    }
    // Within a deadline: fusefat goes on as a daemon once the file system is mounted.
    static bool Run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(program, arguments);
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished();
            return false;
        }
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    QString folder_;
    QTemporaryDir images_;
    QString whyNot_;
    bool mounted_ = false;
};

} // namespace

// A suite whose users' folder and project folder lie on FAT (a USB stick, a share mounted
// without Unix modes or hard links): the start makes the users' folder, the user's own
// and his lock there, and "Speichern" saves under the saves' lock, without a box.
class OnFat : public SharedProject {
protected:
    void StartSaveAndEnd(const char* kom)
    {
        main.reset();
        dialogs->shown.clear();
        ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
        Edit(*main, "Beispiel", kom);
        main->mnuSPEICHERN_Click();
        main->mnuBEENDEN_Click();
        EXPECT_TRUE(main->unloaded());
        main.reset();
        const auto boxes = Boxes();
        EXPECT_TRUE(boxes.empty()) << boxes[0].text.toStdString();
        EXPECT_EQ(Comment(projectDb(), "Beispiel"), QString::fromUtf8(kom));
        EXPECT_TRUE(FileExists(ReplacementLock::LockFile(projectDb())));
        EXPECT_TRUE(FileExists(userFolder() + QStringLiteral("/TREMOL.lock")));
    }
    QString benutzer() const { return root() + QStringLiteral("/BENUTZER"); }
};

// Through calls refused as FAT refuses them, on a users' folder the start makes.
TEST_F(OnFat, StartsAndSavesUnderItsLock)
{
    for (const FatDriver driver : {FatDriver::Kernel, FatDriver::Fuse}) {
        SCOPED_TRACE(driver == FatDriver::Kernel ? "kernel's driver" : "FUSE");
        ASSERT_TRUE(QDir(benutzer()).removeRecursively());
        const AsOnFat fat(driver);
        ASSERT_NO_FATAL_FAILURE(StartSaveAndEnd(driver == FatDriver::Kernel ? "vfat" : "fusefat"));
    }
}

// On a real FAT, mounted through FUSE over the users' folder and the project folder.
TEST_F(OnFat, StartsAndSavesUnderItsLockOnARealFat)
{
    const QString project = ParentFolder(projectDb());
    const QByteArray db = BytesOf(projectDb());
    ASSERT_TRUE(QDir(benutzer()).removeRecursively() && QDir().mkdir(benutzer()));
    ASSERT_TRUE(QDir(project).removeRecursively() && QDir().mkdir(project));
    {
        const FatMount users(benutzer()), projects(project);
        if (!users.whyNot().isEmpty() || !projects.whyNot().isEmpty())
            GTEST_SKIP() << "no FAT to mount: " << (users.whyNot() + projects.whyNot()).toStdString();
        Write(projectDb(), db);
        ASSERT_NO_FATAL_FAILURE(StartSaveAndEnd("auf FAT"));
    }
}
