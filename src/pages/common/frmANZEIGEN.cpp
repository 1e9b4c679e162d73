/*
 * A dialog for picking one of the host's pages by number and showing it. The constructor lays out
 * the labels, the one-character page edit and two buttons, copies the host's page list into pages_
 * and fills the edit with the active page's number. Show() places the dialog toward the screen's
 * lower right and selects the edit's text. Leaving the edit clamps its number to the available
 * pages; OK then maximises the chosen page and hides every other one.
 */
#include "frmANZEIGEN.h"
#include "PageForm.h"
#include "PageHost.h"
#include "PageList.h"
#include "platform/database/Context.h"
#include "platform/runtime/Variant.h"
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

frmANZEIGEN& frmANZEIGEN::instance(PageHost& host)
{
    return LoadedForm<frmANZEIGEN>([&] { return new frmANZEIGEN(host); });
}

frmANZEIGEN::frmANZEIGEN(PageHost& host) : UnloadingDialog(host.Owner())
{
    setObjectName(QStringLiteral("frmANZEIGEN"));
    // Sizes are given in twips and divided into pixels.
    setFixedSize(3300 / TwipsPerPixel, 1875 / TwipsPerPixel);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(11.25);
    setFont(font);
    const int sprache = host.context().SPRACHE;
    setWindowTitle(Caption(sprache, "Show", "Anzeigen"));

    lblSEITEN[0] = Control<QLabel>(this, QStringLiteral("lblSEITEN_0"), {240, 300, 1905, 255},
                                   Caption(sprache, "Available Pages:", "Vorhandene Seiten:"));
    lblSEITEN[1] = Control<QLabel>(this, QStringLiteral("lblSEITEN_1"), {2820, 300, 270, 255});
    QFont bold = font;
    bold.setBold(true);
    lblSEITEN[1]->setFont(bold);
    // As wide as the label above it: the English text does not fit the German width.
    lblSEITE = Control<QLabel>(this, QStringLiteral("lblSEITE"), {240, 660, 1905, 255},
                               Caption(sprache, "Show Page Nr.: ", "Anzeigen: "));
    txtSEITE = Control<QLineEdit>(this, QStringLiteral("txtSEITE"), {2670, 600, 405, 375});
    txtSEITE->setAlignment(Qt::AlignRight);
    // The edit holds one character, so only pages 1 to 9 can be typed.
    txtSEITE->setMaxLength(1);
    // The filter lets focus loss on the edit run txtSEITE_LostFocus.
    txtSEITE->installEventFilter(this);
    Line1 = Control<QFrame>(this, QStringLiteral("Line1"), {240, 1200, 3060 - 240, 30});
    Line1->setFrameShape(QFrame::HLine);
    cmdOK = Control<QPushButton>(this, QStringLiteral("cmdOK"), {210, 1320, 1400, 400}, QStringLiteral("OK"));
    cmdOK->setDefault(true);
    cmdABBRECHEN = Control<QPushButton>(this, QStringLiteral("cmdABBRECHEN"), {1710, 1320, 1400, 400},
                                        Caption(sprache, "Cancel", "Abbrechen"));
    connect(cmdOK, &QPushButton::clicked, this, &frmANZEIGEN::cmdOK_Click);
    connect(cmdABBRECHEN, &QPushButton::clicked, this, &QDialog::reject);

    const QList<QWidget*> pages = PageList(host);
    for (QWidget* page : pages)
        pages_.emplace_back(page);
    // An active page number of 0 leaves the edit empty.
    if (const int active = ActivePageNumber(pages, host.ActiveForm()))
        txtSEITE->setText(CStr(Variant(int32_t(active))));
    lblSEITEN[1]->setText(CStr(Variant(int32_t(pages_.size()))));
}

void frmANZEIGEN::Show()
{
    show();
    raise();
    activateWindow();
    // The lower right of the screen, in the window's outer size.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        const QRect outer = frameGeometry();
        // On a 1920 x 1080 screen with a 230 x 150 outer frame, the dialog moves to (1575, 780).
        move(s.left() + s.width() - qRound(1.5 * outer.width()), s.top() + s.height() - 2 * outer.height());
    }
    txtSEITE->setFocus();
    // The digit is selected, so typing replaces it.
    txtSEITE->setSelection(0, 1);
}

void frmANZEIGEN::txtSEITE_LostFocus()
{
    QString text = txtSEITE->text();
    if (!IsNumeric(Variant(text)))
        text = QStringLiteral("1");
    // With 5 pages, "9" becomes 5; "0" and non-numeric text become 1; with no pages the result is
    // 1.
    int number = CInt(Variant(text));
    const int count = int(pages_.size());
    if (number > count)
        number = count;
    if (number < 1)
        number = 1;
    txtSEITE->setText(CStr(Variant(int32_t(number))));
}

void frmANZEIGEN::cmdOK_Click()
{
    // OK is the default button, so Enter can press it while the edit keeps focus; the clamping
    // runs here as well.
    txtSEITE_LostFocus();
    const std::size_t chosen = std::size_t(CInt(Variant(txtSEITE->text())) - 1);
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        // Null entries are skipped, neither shown nor hidden.
        if (!pages_[i])
            continue;
        if (i == chosen)
            ShowMaximized(pages_[i]);
        else
            HideForm(pages_[i]);
    }
    accept();
}

bool frmANZEIGEN::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtSEITE && event->type() == QEvent::FocusOut)
        txtSEITE_LostFocus();
    // The base result is returned, so the focus event still reaches the edit.
    return QDialog::eventFilter(watched, event);
}
