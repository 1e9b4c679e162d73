// The question before the input window closes with input no save has stored speaks the
// program's language, its title as well as its text.
#include "AppFixture.h"
#include "input/mdiEINGABE.h"
#include "platform/Locale.h"
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

class InputWindowQuestion : public AppFixture {};

} // namespace

TEST_F(InputWindowQuestion, IsTitledInTheProgramsLanguage)
{
    for (const bool english : {false, true}) {
        SCOPED_TRACE(english ? "English" : "German");
        main.reset();
        QFile::remove(workingCopy());
        dialogs->shown.clear();
        {
            const LocaleScope language(english ? English() : German());
            ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
        }
        main->mnuNEU_Click();
        ASSERT_NE(main->EINGABE(), nullptr);
        main->EINGABE()->txtKEN->setText(QStringLiteral("Wand3"));
        dialogs->msgAnswers = {MsgResult::Yes};
        main->mdiArea->activeSubWindow()->close();
        QCoreApplication::processEvents();
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_TRUE(Boxes()[0].text.startsWith(english ? QStringLiteral("The input in the input window")
                                                       : QStringLiteral("Die Eingabe im Eingabefenster")));
        EXPECT_EQ(Boxes()[0].title, english ? QStringLiteral("Input") : QStringLiteral("Eingabe"));
    }
}
