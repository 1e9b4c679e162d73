#pragma once
// A real FAT file system (a file system without Unix modes or hard links), in an image of
// its own mounted through FUSE over an empty folder for as long as it lives; where the
// machine does not allow it, why not.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class FatMount {
public:
    // options: further mount options (owner and modes it shows all files with: "uid=…",
    // "umask=…"; "allow_other" lets other users in).
    explicit FatMount(const QString& folder, const QStringList& options = {});
    ~FatMount();
    FatMount(const FatMount&) = delete;
    FatMount& operator=(const FatMount&) = delete;
    const QString& whyNot() const { return whyNot_; }

private:
    QString folder_;
    QTemporaryDir images_;
    QString whyNot_;
    bool mounted_ = false;
};
