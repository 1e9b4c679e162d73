/*
 * Lists volumes and folders for a form. DriveListBox fills itself from Drives() and starts with
 * nothing chosen. DirListBox keeps the shown folder in path_. It rebuilds its tree through Fill
 * from the HeldFolder that setPath got back from HoldFolder. A folder opened in the list goes
 * through setPath; failures become Refused rather than exceptions.
 */
#include "platform/dialogs/FolderControls.h"
#include "platform/files/FileOps.h"
#include "platform/runtime/VbError.h"
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QStyle>

DriveListBox::DriveListBox(QWidget* parent) : QComboBox(parent)
{
    for (const QString& root : Drives())
        addItem(root, root);
    // addItem on an empty combo selects the first entry; clearing it keeps Drive() "" until a
    // choice is made.
    setCurrentIndex(-1);
    // Connected last so that filling and clearing in the constructor fire no Change.
    connect(this, &QComboBox::currentIndexChanged, this, &DriveListBox::Change);
}

QString DriveListBox::Drive() const
{
    return currentData().toString();
}

void DriveListBox::setDrive(const QString& path)
{
    const QString root = DriveName(path);
    int index = findData(root);
    // A root not in the list, such as one mounted later, is appended and chosen, so Change still
    // fires.
    if (index < 0) {
        addItem(root, root);
        index = count() - 1;
    }
    setCurrentIndex(index);
}

DirListBox::DirListBox(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(12);
    connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        const QString folder = item->data(0, Qt::UserRole).toString();
        // An error thrown out of a slot would reach Qt's event loop; it is handed to the form as
        // Refused instead.
        try {
            if (FolderExists(folder))
                setPath(folder);
            else
                Fill(HoldFolder(path_));   // it has gone meanwhile: show what is there now
        } catch (const VbError& e) {
            emit Refused(e.number(), e.text());
        }
    });
}

void DirListBox::setPath(const QString& path)
{
    if (!FolderExists(path))
        throw VbError(VbErr::PathNotFound);
    const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The same folder again is neither relisted nor announced with Change.
    if (folder == path_)
        return;
    // Walked to and listed held: another user's link on the way, in a folder others may
    // write, is refused and named, and nothing it leads to is listed.
    const HeldFolder held = HoldFolder(folder);
    // Set only after HoldFolder has succeeded, so a refused folder leaves path_ and the list as
    // they were.
    path_ = folder;
    Fill(held);
    emit Change();
}

void DirListBox::Fill(const HeldFolder& held)
{
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    // The chain from the root down to the folder shown, each inside the one above.
    QStringList chain;
    // The walk stops once "/" has been added, since "/" is kept but yields an empty next step.
    for (QString p = path_; !p.isEmpty(); p = p == QStringLiteral("/") ? QString() : ParentFolder(p))
        chain.prepend(p);
    QTreeWidgetItem* parent = nullptr;
    for (const QString& folder : chain) {
        const QString name = folder == QStringLiteral("/") ? folder : folder.mid(folder.lastIndexOf(QLatin1Char('/')) + 1);
        auto* item = parent ? new QTreeWidgetItem(parent, {name}) : new QTreeWidgetItem(this, {name});
        item->setIcon(0, open);
        item->setData(0, Qt::UserRole, folder);
        parent = item;
    }
    // Avoids "//usr" when the root itself is shown: "/" plus "usr" gives "/usr".
    const QString prefix = path_.endsWith(QLatin1Char('/')) ? path_ : path_ + QLatin1Char('/');
    for (const QString& name : SubFolders(held.name())) {
        auto* item = new QTreeWidgetItem(parent, {name});
        item->setIcon(0, closed);
        item->setData(0, Qt::UserRole, prefix + name);
    }
    expandAll();
    // parent is the deepest item of the chain, the folder shown.
    setCurrentItem(parent);
    scrollToItem(parent, QAbstractItemView::PositionAtTop);
}
