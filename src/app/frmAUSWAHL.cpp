/*
 * Shows the records of table E1 with ID above 0, sorted by KEN, each listed by its KEN text, with
 * its ID as item data and its KOM comment in a role of its own, and with the rows whose AKT is set
 * preselected. The constructor builds the widgets and calls Form_Load, which titles the dialog by
 * the mode in main_.Tag and fills the list. OK writes AKT for every listed record in one
 * transaction and answers "OK" in main_.Tag. Cancel and Escape answer "Abbrechen". Each handler
 * runs its steps inside Guarded, which shows a failure in a box titled by Kasten.
 */
#include "frmAUSWAHL.h"
#include "Pictures.h"
#include "frmMAIN.h"
#include "platform/database/Ado.h"
#include "platform/dialogs/Controls.h"
#include "platform/dialogs/ErrorGuard.h"
#include "platform/runtime/Twips.h"
#include "platform/runtime/Yield.h"
#include <QKeyEvent>
#include <map>

namespace {

// The comment of an entry, beside its record's ID.
constexpr int KommentarRolle = Qt::UserRole + 1;

// A null field gives an empty text, so a record without KEN or KOM still gets its row and its
// tooltip.
QString Text(const Variant& v)
{
    return v.isNull() ? QString() : CStr(v);
}

} // namespace

frmAUSWAHL::frmAUSWAHL(frmMAIN& main) : QDialog(&main), main_(main)
{
    setObjectName(QStringLiteral("frmAUSWAHL"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Auswahl"));
    setWindowIcon(SuiteIcon());
    setFixedSize(PixelsOfTwips(2565), PixelsOfTwips(4560));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    setFont(font);

    lstKEN = new QListWidget(this);
    lstKEN->setObjectName(QStringLiteral("lstKEN"));
    lstKEN->setSelectionMode(QAbstractItemView::SingleSelection);
    lstKEN->setGeometry(PixelRect(240, 330, 2070, 2865));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(PixelRect(570, 3390, 1440, 400));
    cmdOK->setDefault(true);
    cmdABBRECHEN = new QPushButton(QStringLiteral("Abbrechen"), this);
    cmdABBRECHEN->setObjectName(QStringLiteral("cmdABBRECHEN"));
    cmdABBRECHEN->setGeometry(PixelRect(570, 3870, 1440, 400));

    connect(lstKEN, &QListWidget::currentRowChanged, this, &frmAUSWAHL::lstKEN_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmAUSWAHL::cmdOK_Click);
    connect(cmdABBRECHEN, &QPushButton::clicked, this, &frmAUSWAHL::cmdABBRECHEN_Click);

    Form_Load();
}

GuardSpec frmAUSWAHL::Kasten() const
{
    GuardSpec spec;
    spec.title = windowTitle();
    return spec;
}

void frmAUSWAHL::Form_Load()
{
    // Filling the list moves its current row, which fires lstKEN_Click; laden_ makes those calls
    // return at once.
    laden_ = true;
    const bool en = main_.SPRACHE() == 1;
    const bool complete = Guarded(main_.context().dlg(), Kasten(), [&](Guard& g) {
        g.step([&] {
            // A Tag other than "A", "O" or "L" leaves the caption "Auswahl".
            const QString modus = main_.Tag;
            if (modus == QLatin1String("A"))
                setWindowTitle(en ? QStringLiteral("File/Select") : QStringLiteral("Datei/Auswahl"));
            else if (modus == QLatin1String("O"))
                setWindowTitle(en ? QStringLiteral("File/Open") : QStringLiteral("Datei/Öffnen"));
            else if (modus == QLatin1String("L"))
                setWindowTitle(en ? QStringLiteral("File/Delete") : QStringLiteral("Datei/Löschen"));
            if (en)
                cmdABBRECHEN->setText(QStringLiteral("Cancel"));
            WidenForTitle(*this);
        });
        // Kasten() was built under the old caption; from here on, failures are boxed under the
        // caption chosen by the mode.
        g.setTitle(windowTitle());
        g.step([&] { SetMousePointer(11); });
        // Read as a whole: a list read in part (another program held the working copy,
        // the wait given up) would offer a choice among records it does not show.
        gelesen_ = g.together(
            [&] {
                Recordset rs;
                rs.Open(QStringLiteral("SELECT * FROM [E1] WHERE ID>0 ORDER BY [KEN]"), main_.cnnX());
                for (; !rs.Eof(); rs.MoveNext()) {
                    AddItem(*lstKEN, Text(rs.Fields(QStringLiteral("KEN")).Value()));
                    // The row just added is the last, so its index is the count minus one; ID and
                    // comment are attached there.
                    const int neu = ListCount(*lstKEN) - 1;
                    SetItemData(*lstKEN, neu, CLng(rs.Fields(QStringLiteral("ID")).Value()));
                    lstKEN->item(neu)->setData(KommentarRolle, Text(rs.Fields(QStringLiteral("KOM")).Value()));
                    if (CBool(rs.Fields(QStringLiteral("AKT")).Value()))
                        SetListIndex(*lstKEN, neu);
                }
                rs.Close();
            },
            en ? QStringLiteral("The list of records was not read.")
               : QStringLiteral("Die Liste der Datensätze wurde nicht gelesen."));
        g.step([&] {
            // Both values are in twips. The dialog sits a fifth of the way across the main window,
            // and a third of the height left under it down. With ScaleHeight 9000 and a frame of
            // 4500 twips, top = (9000 − 4500) / 3 = 1500.
            const double left = main_.ScaleWidth() / 5.0;
            const double top = (main_.ScaleHeight() - frameGeometry().height() * TwipsPerPixel) / 3.0;
            move(PixelsOfTwips(left), PixelsOfTwips(top));
        });
        g.step([&] { SetMousePointer(0); });
    });
    // A failed step can skip the reset inside the guard, so the pointer is restored here in that
    // case.
    if (!complete)
        SetMousePointer(0);
    // Cleared even after a failure, so later clicks update the tooltip.
    laden_ = false;
}

void frmAUSWAHL::lstKEN_Click()
{
    if (laden_)
        return;
    Guarded(main_.context().dlg(), Kasten(), [&](Guard& g) {
        g.step([&] {
            const int i = ListIndex(*lstKEN);
            // With no current row (index −1), the tooltip is emptied rather than read from a
            // missing item.
            lstKEN->setToolTip(i < 0 ? QString() : lstKEN->item(i)->data(KommentarRolle).toString());
        });
    });
}

void frmAUSWAHL::cmdOK_Click()
{
    const bool complete = Guarded(main_.context().dlg(), Kasten(), [&](Guard& g) {
        g.step([&] { SetMousePointer(11); });
        // Each listed record by its ID, so that no difference of order between the list
        // and the table can put the choice on another record.
        std::map<int32_t, bool> gewaehlt;
        // Every listed row goes in, so unselected records get false and a single selection clears
        // AKT on all the others.
        g.step([&] {
            for (int i = 0; i < ListCount(*lstKEN); ++i)
                gewaehlt[ItemData(*lstKEN, i)] = lstKEN->item(i)->isSelected();
        });
        // Written as a whole, or the command ends as cancelled: it must not go on with a
        // choice the working copy does not hold.
        const bool geschrieben = g.together(
            [&] {
                Transaction auswahl(main_.cnnX());
                Recordset rs;
                // Records not in the map, such as ones added since the list was read, keep their
                // AKT.
                rs.Open(QStringLiteral("SELECT [ID],[AKT] FROM [E1] WHERE ID>0"), main_.cnnX());
                for (; !rs.Eof(); rs.MoveNext()) {
                    const auto entry = gewaehlt.find(CLng(rs.Fields(QStringLiteral("ID")).Value()));
                    if (entry != gewaehlt.end()) {
                        rs.Fields(QStringLiteral("AKT")) = Variant(entry->second);
                        rs.Update();
                    }
                }
                rs.Close();
                // Nothing is committed unless every update before it succeeded.
                auswahl.Commit();
            },
            main_.SPRACHE() == 1 ? QStringLiteral("The selection was not saved.")
                                 : QStringLiteral("Die Auswahl wurde nicht gespeichert."));
        // A failed write takes the cancel path, so the caller sees "Abbrechen" instead of a choice
        // that was not stored.
        if (!geschrieben) {
            SetMousePointer(0);
            cmdABBRECHEN_Click();
            return;
        }
        // The Tag is set before accept() so that the caller finds "OK" once the dialog returns.
        g.step([&] { main_.Tag = QStringLiteral("OK"); });
        g.step([&] { accept(); });
        g.step([&] { SetMousePointer(0); });
    });
    if (!complete)
        SetMousePointer(0);
}

void frmAUSWAHL::cmdABBRECHEN_Click()
{
    // Set before reject() for the same reason: the caller reads the answer only after the dialog
    // closes.
    main_.Tag = QStringLiteral("Abbrechen");
    reject();
}

void frmAUSWAHL::keyPressEvent(QKeyEvent* event)
{
    // Escape is the cancel button; a close through the window frame leaves the Tag.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        cmdABBRECHEN_Click();
    else
        QDialog::keyPressEvent(event);
}
