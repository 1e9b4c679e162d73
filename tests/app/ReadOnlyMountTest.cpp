// The project folder on a file system mounted read-only (a share remounted so during the
// run): a save names the file system as read-only, not a refused access.
#include "SharedProjectFixture.h"
#include <QProcess>

namespace {

// The folder bound onto itself and remounted read-only for as long as it lives; where the
// machine does not allow it (not root, no mount namespace of its own), why not.
class ReadOnlyMount {
public:
    explicit ReadOnlyMount(const QString& folder) : folder_(folder)
    {
        if (::geteuid() != 0) {
            whyNot_ = QStringLiteral("only root may mount");
            return;
        }
        mounted_ = Run({QStringLiteral("--bind"), folder_, folder_});
        if (!mounted_ || !Run({QStringLiteral("-o"), QStringLiteral("remount,ro,bind"), folder_, folder_}))
            whyNot_ = QStringLiteral("the folder could not be bound and remounted read-only");
    }
    ~ReadOnlyMount()
    {
        if (mounted_)
            QProcess::execute(QStringLiteral("umount"), {folder_});
    }
    ReadOnlyMount(const ReadOnlyMount&) = delete;
    ReadOnlyMount& operator=(const ReadOnlyMount&) = delete;
    const QString& WhyNot() const { return whyNot_; }

private:
    static bool Run(const QStringList& arguments)
    {
        QProcess mount;
        mount.start(QStringLiteral("mount"), arguments);
        return mount.waitForFinished(10000) && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
    }
    QString folder_;
    QString whyNot_;
    bool mounted_ = false;
};

}   // namespace

TEST_F(SharedProject, ASaveIntoAFolderMountedReadOnlyNamesTheFileSystemAsReadOnly)
{
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    Edit(*main, "Beispiel", "schreibgeschützt");
    const QByteArray before = BytesOf(projectDb());
    const ReadOnlyMount readOnly(ParentFolder(projectDb()));
    if (!readOnly.WhyNot().isEmpty())
        GTEST_SKIP() << readOnly.WhyNot().toStdString();
    dialogs->msgAnswers = {MsgResult::OK};
    main->mnuSPEICHERN_Click();
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("VB-Error: 70\nZugriff verweigert: ") + projectDb()
                                 + QStringLiteral("\r\nDas Dateisystem ist schreibgeschützt eingehängt.\r\nDie "
                                                  "Projektdatenbank bleibt unverändert."));
    EXPECT_EQ(BytesOf(projectDb()), before);
    EXPECT_TRUE(main->Changed());
}
