#include "support/FatMount.h"
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <unistd.h>

namespace {

QString Tool(const QString& name)
{
    const QString found = QStandardPaths::findExecutable(name);
    return found.isEmpty() ? QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")})
                           : found;
}

// Within a deadline: fusefat goes on as a daemon once the file system is mounted.
bool Run(const QString& program, const QStringList& arguments)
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

} // namespace

FatMount::FatMount(const QString& folder, const QStringList& options) : folder_(folder)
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
    if (whyNot_.isEmpty() && !Run(mkfs, {QStringLiteral("-n"), QStringLiteral("FAT"), image}))
        whyNot_ = QStringLiteral("mkfs.vfat failed");
    const QString mountOptions = (QStringList{QStringLiteral("rw+")} + options).join(QLatin1Char(','));
    if (whyNot_.isEmpty() && !Run(fusefat, {QStringLiteral("-o"), mountOptions, image, folder}))
        whyNot_ = QStringLiteral("fusefat could not mount the image (no FUSE here?)");
    mounted_ = whyNot_.isEmpty();
}

FatMount::~FatMount()
{
    if (mounted_ && !Run(QStringLiteral("umount"), {folder_}))
        Run(QStringLiteral("umount"), {QStringLiteral("-l"), folder_});
}
