// The drive and folder lists, and the file-system names they rest on.
#include "platform/dialogs/FolderControls.h"
#include "platform/files/FileOps.h"
#include "support/FolderWatch.h"
#include "support/OtherUser.h"
#include "support/TestHelpers.h"
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

TEST(FolderControls, FolderListShowsTheFolderItsParentsAndItsFolders)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* sub : {"b", "A", ".versteckt", "c/d"})
        ASSERT_TRUE(QDir(dir.path()).mkpath(QLatin1String(sub)));
    QFile(dir.path() + QStringLiteral("/datei.txt")).open(QIODevice::WriteOnly);
    DirListBox list;
    int changes = 0;
    QObject::connect(&list, &DirListBox::Change, [&] { ++changes; });

    list.setPath(dir.path());
    EXPECT_EQ(list.Path(), dir.path());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(list.topLevelItem(0)->text(0), QStringLiteral("/"));
    QTreeWidgetItem* shown = list.currentItem();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(0), QFileInfo(dir.path()).fileName());
    QStringList inside;
    for (int i = 0; i < shown->childCount(); ++i)
        inside << shown->child(i)->text(0);
    EXPECT_EQ(inside, QStringList({QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c")}));

    // Opening a folder in the list moves there; the same folder again changes nothing.
    emit list.itemActivated(shown->child(2), 0);
    EXPECT_EQ(list.Path(), dir.path() + QStringLiteral("/c"));
    EXPECT_EQ(list.currentItem()->child(0)->text(0), QStringLiteral("d"));
    list.setPath(dir.path() + QStringLiteral("/c/"));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(VbErrorOf([&] { list.setPath(dir.path() + QStringLiteral("/fehlt")); }), VbErr::PathNotFound);
    EXPECT_EQ(list.Path(), dir.path() + QStringLiteral("/c"));
}

// Another user's link in a folder others may write, leading to a folder of the user's own,
// is never listed through: shown by the program or opened in the list, it is refused,
// naming the link, its owner and where it leads, and the list stays as it was.
TEST(FolderControls, FolderListShowsNothingThroughAnotherUsersLink)
{
    REQUIRE_OTHER_USER("the owner of a link");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString shared = dir.path() + QStringLiteral("/geteilt"), own = dir.path() + QStringLiteral("/eigen");
    const QString link = shared + QStringLiteral("/zu");
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_TRUE(QDir().mkpath(own + QStringLiteral("/privat")));
    SetMode(shared, 0777);
    ASSERT_TRUE(QFile::link(own, link));
    ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), OtherUser::Uid(), OtherUser::Gid()), 0);
    const QString refusal = QStringLiteral("Zugriff verweigert: ") + link
                            + QStringLiteral("\r\nDie Verknüpfung gehört Benutzer ") + OtherUser::Name()
                            + QStringLiteral(" und führt zu ") + own
                            + QStringLiteral(". In einem Ordner, in den auch andere schreiben dürfen, folgt das "
                                             "Programm nur Verknüpfungen von Ihnen selbst oder vom Administrator "
                                             "(root); es wurde dort nichts geschrieben.");
    DirListBox list;
    QStringList refused;
    QObject::connect(&list, &DirListBox::Refused, [&](int32_t number, const QString& text) {
        refused << QString::number(number) + QLatin1Char(' ') + text;
    });
    list.setPath(shared);
    FolderWatch watch(own);
    try {
        list.setPath(link);
        ADD_FAILURE() << "shown";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), VbErr::PermissionDenied);
        EXPECT_EQ(e.text(), refusal);
    }
    ASSERT_EQ(list.currentItem()->childCount(), 1);
    emit list.itemActivated(list.currentItem()->child(0), 0);
    EXPECT_EQ(refused, QStringList{QStringLiteral("70 ") + refusal});
    EXPECT_EQ(list.Path(), shared);
    EXPECT_EQ(watch.Touched(), QStringList());
}

TEST(FolderControls, DriveListChoosesTheVolumeOfAPath)
{
    QTemporaryDir dir;
    DriveListBox drives;
    int changes = 0;
    QObject::connect(&drives, &DriveListBox::Change, [&] { ++changes; });
    EXPECT_TRUE(drives.Drive().isEmpty());
    drives.setDrive(dir.path());
    EXPECT_EQ(drives.Drive(), DriveName(dir.path()));
    EXPECT_FALSE(drives.Drive().isEmpty());
    drives.setDrive(dir.path());
    EXPECT_EQ(changes, 1);
    // Where no volume holds a path (a missing one; any path in a chroot whose root is no
    // mount point), the root folder is its drive.
    drives.setDrive(dir.path() + QStringLiteral("/fehlt/auch"));
    EXPECT_EQ(drives.Drive(), QStringLiteral("/"));
}
