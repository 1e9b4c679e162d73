// The record commands' fixture: a running program on a temporary suite, with the
// record-selection dialog and the input window driven as a user drives them.
#pragma once
#include "AppFixture.h"
#include "app/frmAUSWAHL.h"
#include "input/mdiEINGABE.h"
#include "pages/result/mdiSEITE1.h"
#include "platform/files/FileOps.h"
#include "platform/runtime/SessionEnd.h"
#include "platform/runtime/Yield.h"
#include "support/GridProbe.h"
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTimer>
#include <deque>
#include <functional>
#include <stdexcept>

namespace record_commands {

// Acts on each record-selection dialog in turn as it comes up.
class DialogScript {
public:
    explicit DialogScript(std::deque<std::function<void(frmAUSWAHL&)>> steps) : steps_(std::move(steps))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* d = qobject_cast<frmAUSWAHL*>(QApplication::activeModalWidget());
            if (!d || steps_.empty())
                return;
            captions.push_back(d->windowTitle());
            const auto step = steps_.front();
            steps_.pop_front();
            step(*d);
        });
        timer_.start(5);
    }
    bool done() const { return steps_.empty(); }
    QStringList captions;

private:
    std::deque<std::function<void(frmAUSWAHL&)>> steps_;
    QTimer timer_;
};

inline QStringList Entries(const QListWidget& list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.item(i)->text();
    return texts;
}

// Picks the entry of a designation (none for an empty text) and presses OK.
inline std::function<void(frmAUSWAHL&)> Choose(const QString& ken)
{
    return [ken](frmAUSWAHL& d) {
        d.lstKEN->clearSelection();
        for (int i = 0; i < d.lstKEN->count(); ++i)
            if (d.lstKEN->item(i)->text() == ken)
                d.lstKEN->setCurrentRow(i);
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    };
}

inline const std::function<void(frmAUSWAHL&)> KeepAndConfirm = [](frmAUSWAHL& d) { d.cmdOK->click(); };

} // namespace record_commands

using namespace record_commands;

class RecordCommandsTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }

    // The open input window. Without one the running test fails here: going on would end
    // the whole test program on a closed window.
    mdiEINGABE& Input() const
    {
        if (mdiEINGABE* form = main->EINGABE())
            return *form;
        throw std::runtime_error("the input window is not open");
    }
    StatusPanel& Panel(int n) const { return main->stbMAIN->Panels(n); }
    bool InInputState() const
    {
        return Panel(8).Visible() && Panel(9).Visible() && !main->Menu(QStringLiteral("mnuDATEI"))->isEnabled()
               && !main->Menu(QStringLiteral("mnuAUSWERTEN"))->isEnabled()
               && !main->Menu(QStringLiteral("mnuEXTRAS"))->isEnabled();
    }
    bool InRestState() const
    {
        return !main->EINGABE() && !Panel(8).Visible() && !Panel(9).Visible()
               && main->Menu(QStringLiteral("mnuDATEI"))->isEnabled()
               && main->Menu(QStringLiteral("mnuAUSWERTEN"))->isEnabled()
               && main->Menu(QStringLiteral("mnuEXTRAS"))->isEnabled();
    }
    // Lets queued commands and later deletions run.
    static void Settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // Runs a command that shows the selection dialog, acting on it as given.
    void WithDialog(const std::function<void()>& command, std::deque<std::function<void(frmAUSWAHL&)>> steps,
                    QStringList* captions = nullptr)
    {
        DialogScript script(std::move(steps));
        command();
        EXPECT_TRUE(script.done());
        if (captions)
            *captions = script.captions;
    }

    // Types into the input window as a user: a box, or a table's cells.
    static void TypeBox(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    void ShowTab(int t)
    {
        QTabBar* bar = Input().SSTab->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(t).center());
        ASSERT_EQ(Input().SSTab->currentIndex(), t);
    }
    // Types the rows of table i (columns 1 and 2), appending rows with Enter on the last cell.
    void TypeTable(int i, const std::vector<std::pair<QString, QString>>& rows)
    {
        ShowTab(1 + i / 2);
        FlexGrid* g = Input().msgFLX[size_t(i)];
        TextBox* editor = Input().txtFLX[size_t(i)];
        for (size_t r = 0; r < rows.size(); ++r) {
            if (r > 0) {
                g->setRow(g->Rows() - 1);
                g->setCol(2);
                QTest::keyClick(g, Qt::Key_Return);
            }
            for (int c = 1; c <= 2; ++c) {
                const QString text = c == 1 ? rows[r].first : rows[r].second;
                QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(*g, int(r) + 1, c));
                QTest::keyClick(g, text.at(0).toLatin1());
                QTest::keyClicks(editor, text.mid(1));
                QTest::keyClick(editor, Qt::Key_Return);
            }
        }
    }
    // A new record with its designation and both levels typed, so that a save need not warn.
    void NewRecord(const QString& ken)
    {
        main->mnuNEU_Click();
        TypeBox(Input().txtKEN, ken);
        TypeBox(Input().txtZGWLS, QStringLiteral("0"));
        TypeBox(Input().txtZGWRS, QStringLiteral("0"));
    }
    void CtrlS()
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier);
        Settle();
    }

    // The rows of a record in a table without its ID, in the order they were added.
    QStringList Rows(const QString& table, int32_t id) const
    {
        return RowTexts(main->cnnX(), QStringLiteral("SELECT * FROM [%1] WHERE [ID]=%2 ORDER BY rowid").arg(table).arg(id),
                        1);
    }
    Variant Value(const QString& sql) const { return ScalarOf(main->cnnX(), sql); }
    QStringList Active() const
    {
        QStringList ken;
        Recordset rs;
        rs.Open(QStringLiteral("SELECT [KEN] FROM [E1] WHERE [AKT]=true ORDER BY [ID]"), main->cnnX());
        for (; !rs.Eof(); rs.MoveNext())
            ken << CStr(rs.Fields(0).Value());
        rs.Close();
        return ken;
    }
    void Sql(const QString& sql) const { main->cnnX()->Execute(sql); }
};
