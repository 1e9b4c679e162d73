#include "RecordCommands.h"
#include "Datensatz.h"
#include "Pictures.h"
#include "frmAUSWAHL.h"
#include "frmMAIN.h"
#include "input/mdiEINGABE.h"
#include "pages/common/PageForm.h"
#include "platform/database/Ado.h"
#include "platform/dialogs/ErrorGuard.h"
#include "platform/runtime/SessionEnd.h"
#include "platform/runtime/Yield.h"
#include <QMdiArea>
#include <QMdiSubWindow>
#include <optional>

mdiEINGABE* RecordCommands::EINGABE() const
{
    return eingabe_;
}

bool RecordCommands::Auswahl(const QString& modus)
{
    main_.Tag = modus;
    frmAUSWAHL dialog(main_);
    // A list not read has been told: the command ends there.
    if (!dialog.ListeGelesen())
        return false;
    const OutsideUnloadDeferral modal;
    dialog.exec();
    return main_.Tag == QStringLiteral("OK");
}

mdiEINGABE& RecordCommands::ShowEingabe()
{
    if (!eingabe_) {
        frmMAIN& main = main_;
        mdiEINGABE::Hauptfenster hauptfenster{
            [&main] { main.mnuBEENDEN_Click(); },
            [&main] { main.stbMAIN_PanelClick(8); },
            [this] { EingabeSchliessen(); },
        };
        auto* form = new mdiEINGABE(main_.context(), std::move(hauptfenster));
        QMdiSubWindow* sub = main_.mdiArea->addSubWindow(form);
        sub->setObjectName(QStringLiteral("mdiEINGABE_Window"));
        sub->setWindowIcon(SuiteIcon());
        eingabe_ = form;
    }
    ShowMaximized(eingabe_);
    return *eingabe_;
}

void RecordCommands::Eingabestatus(bool an)
{
    if (!an && eingabe_) {
        // Deleted later: the window's own key may be what ends the input.
        QWidget* sub = eingabe_->parentWidget();
        eingabe_ = nullptr;
        sub->hide();
        sub->deleteLater();
        if (main_.StartWindowLoaded())
            main_.StartWindowToFront();
    }
    main_.stbMAIN->Panels(8).SetVisible(an);
    main_.stbMAIN->Panels(9).SetVisible(an);
    main_.MenusEnabled(!an);
}

void RecordCommands::mnuNEU_Click()
{
    Guarded(main_.context().dlg(), RoutineBox(main_.Caption(QStringLiteral("mnuNEU"))), [&](Guard& g) {
        geoeffnet_ = 0;
        g.step([&] { ShowEingabe(); });
        g.step([&] {
            main_.stbMAIN->Panels(6).setText(QStringLiteral("-"));
            main_.stbMAIN->Panels(6).setToolTip(QString());
        });
        g.step([&] { Eingabestatus(true); });
    });
}

void RecordCommands::mnuOEFFNEN_Click()
{
    Context& ctx = main_.context();
    const QString title = main_.Caption(QStringLiteral("mnuOEFFNEN"));
    const bool complete = Guarded(ctx.dlg(), RoutineBox(title), [&](Guard& g) {
        int32_t id = 0;
        for (;;) {
            if (!Auswahl(QStringLiteral("O")))
                return;
            long count = 0;
            const bool gelesen = g.together(
                [&] {
                    Recordset rs;
                    rs.Open(QStringLiteral("SELECT [ID],[KEN] FROM [E1] WHERE [AKT]=true and [ID]>0 ORDER BY [KEN]"),
                            ctx.cnnX);
                    count = rs.RecordCount();
                    if (count == 1)
                        id = CLng(rs.Fields(QStringLiteral("ID")).Value());
                    rs.Close();
                },
                main_.T("The record was not opened.", "Der Datensatz wurde nicht geöffnet."));
            if (!gelesen)
                return;
            if (count == 1)
                break;
            const QString text = count == 0
                ? main_.T("There is no selected file!", "Es gibt keinen aktuellen Datensatz!")
                : main_.T("Only one file can be opened!", "Es kann nur ein aktueller Datensatz geöffnet werden!");
            if (ctx.dlg().MsgBox(text, MsgButtons::OKCancel, MsgIcon::Exclamation, title) != MsgResult::OK)
                return;
        }
        g.step([&] { SetMousePointer(11); });
        g.step([&] { ShowEingabe(); });
        g.step([&] { DoEvents(); });
        g.step([&] { main_.AKTIVANZEIGE(); });
        // The window is reached anew after each yield.
        g.step([&] {
            if (!eingabe_)
                throw VbError(VbErr::ObjectNotSet);
            geoeffnet_ = id;
            eingabe_->OEFFNEN(id);
        });
        g.step([&] { DoEvents(); });
        g.step([&] { Eingabestatus(true); });
        g.step([&] { SetMousePointer(0); });
    });
    if (!complete)
        SetMousePointer(0);
}

void RecordCommands::mnuAUSWAHL_Click()
{
    Guarded(main_.context().dlg(), RoutineBox(main_.Caption(QStringLiteral("mnuAUSWAHL"))), [&](Guard& g) {
        if (!Auswahl(QStringLiteral("A")))
            return;
        g.step([&] { main_.AKTIVANZEIGE(); });
        g.step([&] { main_.MarkChanged(); });
    });
}

void RecordCommands::mnuLOESCHEN_Click()
{
    Context& ctx = main_.context();
    const QString title = main_.Caption(QStringLiteral("mnuLOESCHEN"));
    Guarded(ctx.dlg(), RoutineBox(title), [&](Guard& g) {
        if (!Auswahl(QStringLiteral("L")))
            return;
        std::vector<std::pair<int32_t, QString>> aktive;
        const bool gelesen = g.together(
            [&] {
                Recordset rs;
                rs.Open(QStringLiteral("SELECT * FROM [E1] WHERE [AKT]=true"), ctx.cnnX);
                for (; !rs.Eof(); rs.MoveNext()) {
                    const Variant ken = rs.Fields(QStringLiteral("KEN")).Value();
                    aktive.emplace_back(CLng(rs.Fields(QStringLiteral("ID")).Value()),
                                        ken.isNull() ? QString() : CStr(ken));
                }
                rs.Close();
            },
            main_.T("Nothing was deleted.", "Es wurde nichts gelöscht."));
        if (!gelesen)
            return;
        for (const auto& [id, ken] : aktive) {
            const QString text = main_.T("File ", "Datensatz ") + ken + main_.T(" will be deleted!", " wird gelöscht!");
            // A record goes with all its rows, so that a later record of its number
            // inherits no results or layouts.
            if (ctx.dlg().MsgBox(text, MsgButtons::OKCancel, MsgIcon::Exclamation, title) == MsgResult::OK)
                g.step([&] { LoescheDatensatz(ctx.cnnX, id); });
        }
        g.step([&] { main_.AKTIVANZEIGE(); });
        g.step([&] { main_.MarkChanged(); });
    });
}

void RecordCommands::EingabeSpeichern(Guard& g, const QString& title)
{
    const QPointer<mdiEINGABE> eingabe = eingabe_;
    if (!eingabe)
        return;
    Context& ctx = main_.context();
    // Every check and warning comes before the question whether to overwrite: a save the
    // user confirmed is not refused afterwards.
    // A check that fails with an error stops the save as a refusal does.
    if (!g.value<bool>([&] { return eingabe->PRUEFEN(); }, false) || !eingabe)
        return;
    const std::shared_ptr<Connection> cnn = ctx.cnnX;
    const QString d = eingabe->KEN();
    // The overwritten record's anchor row and every write of the save go together:
    // a save that fails leaves the stored record as it was.
    std::optional<Transaction> speichern;
    g.step([&] { speichern.emplace(cnn); });
    if (!speichern)
        return;
    int32_t id = 0;
    Recordset rs;
    // The opened record, saved under its own designation, is itself, not a namesake.
    g.step([&] {
        rs.Open(QStringLiteral("SELECT * FROM [E1] WHERE [KEN]=? ORDER BY [ID]=? DESC"), {Variant(d), Variant(geoeffnet_)},
                cnn);
    });
    if (g.test([&] { return rs.Eof(); })) {
        g.step([&] { rs.Close(); });
        g.step([&] { id = NeueDatensatzID(cnn); });
    } else {
        g.step([&] { rs.MoveFirst(); });
        g.step([&] { id = CLng(rs.Fields(QStringLiteral("ID")).Value()); });
        MsgBoxRequest frage;
        frage.text = main_.T("Do you want to overwrite the file ", "Soll der vorhandene Datensatz ") + d
                     + main_.T("?", " überschrieben werden?");
        frage.buttons = MsgButtons::YesNo;
        frage.icon = MsgIcon::Question;
        frage.title = title;
        // Enter saves the record being edited over itself, but never replaces another one.
        frage.defaultButton = id == geoeffnet_ ? MsgResult::Yes : MsgResult::No;
        if (ctx.dlg().MsgBox(frage) == MsgResult::No)
            return;
        g.step([&] { rs.Delete(); });
        g.step([&] { rs.Close(); });
    }
    // The input is written under the results rule, and the other records' selection goes
    // in the same transaction: a save is stored whole, with them, or not at all. A failure
    // after the write is told here; the write tells its own.
    bool geschrieben = false, festgeschrieben = false;
    g.step([&] {
        const auto schreiben = [&] {
            SetMousePointer(11);
            geschrieben = eingabe && eingabe->OK(id);
            return geschrieben;
        };
        if (!MitErgebnisregel(cnn, id, id == geoeffnet_, schreiben))
            return;
        AndereAbwaehlen(cnn, id);
        speichern->Commit();
        festgeschrieben = true;
    });
    if (!festgeschrieben) {
        if (geschrieben)
            ctx.dlg().MsgBox(main_.T("The record was not saved.", "Der Datensatz wurde nicht gespeichert."),
                             MsgButtons::OK, MsgIcon::Exclamation, title);
        return;
    }
    g.step([&] { main_.AKTIVANZEIGE(); });
    g.step([&] { main_.MarkChanged(); });
    g.step([&] { Eingabestatus(false); });
    g.step([&] { SetMousePointer(0); });
}

void RecordCommands::EingabeVerwerfen(Guard& g, bool lesbar)
{
    g.step([&] { SetMousePointer(11); });
    g.step([&] { Eingabestatus(false); });
    // A new record's window showed no selection: the panel shows the one that stays.
    if (lesbar)
        g.step([&] { main_.AKTIVANZEIGE(); });
    g.step([&] { SetMousePointer(0); });
}

bool RecordCommands::EingabeAufgeben(Danach danach)
{
    if (!eingabe_ || !eingabe_->Ungespeichert())
        return true;
    const bool beenden = danach == Danach::Beenden;
    MsgBoxRequest frage;
    frage.text = main_.T("The input in the input window has not been saved. Do you want to discard it?\r\n"
                         "Yes: discard the input and ",
                         "Die Eingabe im Eingabefenster ist nicht gespeichert. Soll sie verworfen werden?\r\n"
                         "Ja: die Eingabe verwerfen und ")
                 + (beenden ? main_.T("quit", "beenden")
                            : main_.T("close the input window", "das Eingabefenster schließen"))
                 + main_.T(". No: back to the input window, which keeps the input (OK saves it).",
                           ". Nein: zurück zum Eingabefenster, das die Eingabe behält (OK speichert sie).");
    frage.buttons = MsgButtons::YesNo;
    frage.icon = MsgIcon::Question;
    // Titled as the command that asks: the menu item, or the window being closed, named
    // in the program's language as the question is (the window's own texts are German).
    frage.title = beenden ? main_.Caption(QStringLiteral("mnuBEENDEN")) : main_.T("Input", "Eingabe");
    frage.defaultButton = MsgResult::No;
    return main_.context().dlg().MsgBox(frage) == MsgResult::Yes;
}

void RecordCommands::EingabeSchliessen()
{
    if (!NoCommandRuns() || !EingabeAufgeben(Danach::Schliessen))
        return;
    main_.stbMAIN_PanelClick(9);
}
