/*
 * Builds a start form: the constructor creates a bordered header with four address labels and a
 * logo, a title, a subtitle, a picture, a version label and a progress bar, and places each by a
 * rectangle in twips that Place keeps in twips_ under the widget's object name. Form_Load(W, H)
 * must follow. It fills the texts in the language sprache_ selects, then recomputes each position
 * from W and H and from the rectangles stored before. Each widget therefore needs its own object
 * name before its first Place.
 */
#include "mdiAUTOSTART.h"
#include "Pictures.h"
#include "platform/runtime/Twips.h"
#include "clsADRESSE.h"
#include <QCloseEvent>
#include <QFontMetricsF>

mdiAUTOSTART::mdiAUTOSTART(int sprache, QWidget* parent) : QWidget(parent), sprache_(sprache)
{
    setObjectName(QStringLiteral("mdiAUTOSTART"));
    setWindowTitle(QString());
    setAutoFillBackground(true);

    fraKOPF = new QFrame(this);
    fraKOPF->setObjectName(QStringLiteral("fraKOPF"));
    fraKOPF->setFrameShape(QFrame::Box);
    fraKOPF->setFrameShadow(QFrame::Sunken);
    Place(fraKOPF, {150, 0, 11685, 1710});

    // Index i sets the point size, weight and top of header label i; width and height stay zero
    // until Form_Load sizes labels 0, 2 and 3 to their text.
    const double kopfSizes[4] = {12, 9.75, 9.75, 8.25};
    const bool kopfBold[4] = {true, true, true, false};
    const float kopfTops[4] = {240, 600, 930, 1380};
    for (int i = 0; i < 4; ++i) {
        lblKOPF[i] = NewLabel(fraKOPF, QStringLiteral("lblKOPF_%1").arg(i), kopfSizes[i], kopfBold[i]);
        Place(lblKOPF[i], {120, kopfTops[i], 0, 0});
    }
    Place(lblKOPF[1], {120, 600, 4425, 315});   // fixed size: it does not follow its text

    imgMIRL = new QLabel(fraKOPF);
    imgMIRL->setObjectName(QStringLiteral("imgMIRL"));
    imgMIRL->setScaledContents(true);
    imgMIRL->setPixmap(InstitutionLogo());
    Place(imgMIRL, {0, 0, 1500, 1500});

    lblTITEL = NewLabel(this, QStringLiteral("lblTITEL"), 33, true);
    lblUNTERTITEL = NewLabel(this, QStringLiteral("lblUNTERTITEL"), 33, true);

    imgDIA = new QLabel(this);
    imgDIA->setObjectName(QStringLiteral("imgDIA"));
    imgDIA->setScaledContents(true);
    imgDIA->setPixmap(SheetPileWallPicture());
    Place(imgDIA, {0, 0, 3675, 3555});

    lblVERSION = NewLabel(this, QStringLiteral("lblVERSION"), 18, false);

    pgbBERECHNEN = new QProgressBar(this);
    pgbBERECHNEN->setObjectName(QStringLiteral("pgbBERECHNEN"));
    pgbBERECHNEN->setRange(0, 100);
    pgbBERECHNEN->setValue(0);
    // Width zero until Form_Load sets it to a quarter of W; the height 345 is kept and spaces the
    // bar above the version label.
    Place(pgbBERECHNEN, {0, 0, 0, 345});
}

QLabel* mdiAUTOSTART::NewLabel(QWidget* parent, const QString& name, double pointSize, bool bold)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    label->setFont(font);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

void mdiAUTOSTART::SetTextSized(QLabel* label, const QString& text)
{
    label->setText(text);
    // adjustSize changes only the pixel geometry; twips_ keeps the old rectangle until the caller
    // places the label again from SizeOf.
    label->adjustSize();
}

TwipsRect mdiAUTOSTART::SizeOf(QLabel* label) const
{
    const QSize s = label->sizeHint();
    return {0, 0, float(s.width()) * TwipsPerPixel, float(s.height()) * TwipsPerPixel};
}

void mdiAUTOSTART::Place(QWidget* w, TwipsRect r)
{
    // The unrounded twips are stored so later layout starts from them, not from pixels already
    // rounded once.
    twips_[w->objectName()] = r;
    w->setGeometry(qRound(r.Left / TwipsPerPixel), qRound(r.Top / TwipsPerPixel),
                   qRound(r.Width / TwipsPerPixel), qRound(r.Height / TwipsPerPixel));
}

void mdiAUTOSTART::Form_Load(double W, double H)
{
    designed_ = QSize(PixelsOfTwips(W), PixelsOfTwips(H));
    // Reset first because the language's text is appended to it below; without this a second
    // Form_Load would append twice.
    SetTextSized(lblVERSION, QStringLiteral("Version "));
    {
        const clsADRESSE adresse([this] { return sprache_; });
        SetTextSized(lblKOPF[0], adresse.FIRMA1());
        lblKOPF[1]->setText(adresse.PLZ() + QStringLiteral(", ") + adresse.STR());
        // Only sprache_ == 1 selects the English texts; every other value gives the German ones.
        const bool english = sprache_ == 1;
        SetTextSized(lblKOPF[2], (english ? QStringLiteral("Head of Found.: ")
                                          : QStringLiteral("Vorsitzender: "))
                                     + adresse.VORSITZ());
        SetTextSized(lblKOPF[3], (english ? QStringLiteral("Phone: ") : QStringLiteral("Telefon: "))
                                     + adresse.TEL() + QStringLiteral(", ") + QStringLiteral("E-Mail: ")
                                     + adresse.EMAIL() + QStringLiteral(", ")
                                     + QStringLiteral("Internet: ") + adresse.URL());
        SetTextSized(lblTITEL, QStringLiteral("Tremola"));
        SetTextSized(lblUNTERTITEL, QString());
        SetTextSized(lblVERSION, lblVERSION->text()
                                     + (english ? QStringLiteral("March 2003") : QStringLiteral("März 2003")));
    }
    // Label 1 keeps its fixed rectangle; the others take the size of their text with the left and
    // top stored in the constructor.
    for (int i : {0, 2, 3}) {
        TwipsRect r = SizeOf(lblKOPF[i]);
        r.Left = twips_[lblKOPF[i]->objectName()].Left;
        r.Top = twips_[lblKOPF[i]->objectName()].Top;
        Place(lblKOPF[i], r);
    }

    TwipsRect kopf = twips_[fraKOPF->objectName()];
    // With W = 12000 the header is 11760 wide and starts at 120, centred.
    kopf.Width = float(0.98 * W);
    kopf.Left = float((W - kopf.Width) / 2);
    Place(fraKOPF, kopf);

    TwipsRect mirl = twips_[imgMIRL->objectName()];
    // Top is set before Left because Left uses it: with the header 1710 high, the top is 171 and
    // the height 1453.5, and the logo's right edge ends 85.5 inside the header's width.
    mirl.Height = float(0.85 * kopf.Height);
    mirl.Top = float(0.1 * kopf.Height);
    mirl.Left = float(kopf.Width - mirl.Width - mirl.Top / 2.0);
    Place(imgMIRL, mirl);

    TwipsRect titel = SizeOf(lblTITEL);
    titel.Left = float((W - titel.Width) / 2);
    // Dividing by 2.75 rather than 2 sets the title above the middle: H = 9000 and a title 750
    // high give a top of 3000.
    titel.Top = float((H - titel.Height) / 2.75);
    Place(lblTITEL, titel);

    TwipsRect untertitel = SizeOf(lblUNTERTITEL);
    untertitel.Left = float((W - untertitel.Width) / 2);
    untertitel.Top = float(titel.Top + 1.15 * untertitel.Height);
    Place(lblUNTERTITEL, untertitel);

    // t: the version text's height in the form's own font, not the label's.
    const double t = QFontMetricsF(font()).height() * TwipsPerPixel;
    TwipsRect dia = twips_[imgDIA->objectName()];
    dia.Left = float(W - dia.Width - 1000);
    // The picture's bottom lies t below the version label's top (H − 1000), and its right edge
    // lies 1000 in from W.
    dia.Top = float(H - dia.Height - 1000 + t);
    Place(imgDIA, dia);

    TwipsRect version = SizeOf(lblVERSION);
    version.Top = float(H - 1000);
    version.Left = 200;
    Place(lblVERSION, version);

    TwipsRect bar = twips_[pgbBERECHNEN->objectName()];
    // Three bar heights above the version label leave two heights between the bar's bottom and the
    // label.
    bar.Top = float(version.Top - 3 * bar.Height);
    bar.Left = 200;
    bar.Width = float(W / 4);
    Place(pgbBERECHNEN, bar);
    pgbBERECHNEN->hide();
}

void mdiAUTOSTART::closeEvent(QCloseEvent* event)
{
    // Every close request is ignored, so the form stays until code hides or deletes it.
    event->ignore();
}
