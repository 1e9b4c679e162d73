/*
 * Builds the fixtures of the tests on real database files and on a suite laid out by the set-up
 * code. TempProject creates the project and presets databases from the schema texts in a temporary
 * folder, then opens them into a Context, together with the suite's paths, the language and
 * decimal separator of the program locale, and the scripted dialogs. TempSuite lays out a suite in
 * one of two ways. It either runs the set-up as the test's own user, or has root prepare folders
 * for the group and then lets the user and the colleague each run the set-up as themselves.
 * ScalarOf and RowTexts read query results through a Recordset.
 */
#include "support/TestSuite.h"
#include "platform/database/DatabaseFiles.h"
#include "platform/runtime/Locale.h"
#include "platform/runtime/VbError.h"
#include "setup/SchemaText.h"
#include "support/TestHelpers.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Throws when the temporary folder could not be made, so no fixture lays anything out under an
// empty path.
QString required(const QTemporaryDir& dir)
{
    if (!dir.isValid())
        throw std::runtime_error("no temporary folder");
    return dir.path();
}

// A member's settings, in his own folder.
QString ConfigOf(const QString& own)
{
    return own + QStringLiteral("/.config");
}

} // namespace

TempProject::TempProject() : dialogs_(std::make_shared<ScriptedDialogService>())
{
    const QString root = required(dir_);
    // The suite's shape in small: databases folder with the presets, one project.
    QDir(root).mkpath(QStringLiteral("DATEN"));
    QDir(root).mkpath(QStringLiteral("PROJEKTE/TE0000.00"));
    // Each database is created before it is opened below.
    CreateDatabase(projectDbPath(), projectSchema);
    CreateDatabase(root + QStringLiteral("/DATEN/VORGABE.mdb"), presetsSchema);

    ctx_.cnnX = OpenDatabase(projectDbPath());
    ctx_.cnnX_V = OpenDatabase(root + QStringLiteral("/DATEN/VORGABE.mdb"));
    ctx_.DATENBANKPFAD = root + QStringLiteral("/DATEN");
    ctx_.PROJEKTSPFAD = root + QStringLiteral("/PROJEKTE");
    ctx_.PROJEKT = QStringLiteral("TE0000.00");
    ctx_.programFolder = root;
    // Taken from the locale in force when the fixture is made; a later change of the program
    // locale does not reach these fields.
    ctx_.SPRACHE = LanguageOf(ProgramLocale());
    ctx_.DEZIMALPUNKT = DecimalSeparatorOf(ProgramLocale());
    ctx_.dialogs = dialogs_;
}

QString TempProject::projectDbPath() const
{
    return dir_.path() + QStringLiteral("/PROJEKTE/TE0000.00/TREMOL.mdb");
}

Variant ScalarOf(const std::shared_ptr<Connection>& cnn, const QString& sql)
{
    Recordset rs;
    rs.Open(sql, cnn);
    // With no row the result is an Empty Variant, not a Null.
    const Variant value = rs.Eof() ? Variant() : rs.Fields(0).Value();
    rs.Close();
    return value;
}

TempSuite::TempSuite(bool withExamples, Users users, const QString& base)
    : dir_((base.isEmpty() ? QDir::tempPath() : base) + QLatin1Char('/') + QCoreApplication::applicationName()
           + QStringLiteral("-XXXXXX")),
      root_(required(dir_)),
      withExamples_(withExamples)
{
    if (users == Users::All)
        OpenToAll(root_);
    // Owner and All: the configuration home is set before the set-up runs as the test's own user,
    // and the root stays the temporary folder itself.
    if (users != Users::Group) {
        configHome_ = std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME",
                                                          QFile::encodeName(root_ + QStringLiteral("/config")));
        SuiteOptions options;
        options.root = root_;
        options.documentsFrom = BuildProgramFolder();
        options.withExamples = withExamples;
        LayOutSuite(options);
        return;
    }
    // The members pass through the temporary folder to the suite and to their own folders.
    if (::chmod(QFile::encodeName(dir_.path()).constData(), 0755) != 0)
        throw std::runtime_error("cannot open the temporary folder to the members of the group");
    // For a group the suite moves into a subfolder, so the temporary folder can also hold each
    // member's own folder beside it.
    root_ = dir_.path() + QStringLiteral("/Suite");
    for (const QString& folder : {root_, root_ + QStringLiteral("/BENUTZER"), root_ + QStringLiteral("/PROJEKTE")}) {
        const QByteArray native = QFile::encodeName(folder);
        // The mode comes last, so a folder is opened to the group only once it belongs to root and
        // the suite's group.
        if (::mkdir(native.constData(), 0700) != 0 || ::chown(native.constData(), 0, ActingAs::Group()) != 0
            || ::chmod(native.constData(), 03775) != 0)
            throw std::runtime_error("cannot lay the suite out for a group: " + native.toStdString());
    }
    for (const Member member : {Member::User, Member::Colleague, Member::Outsider}) {
        const QByteArray own = QFile::encodeName(Own(member));
        // gid_t(-1) leaves the group as it is; only the owner becomes the member.
        if (::mkdir(own.constData(), 0700) != 0 || ::chown(own.constData(), ActingAs::Uid(member), gid_t(-1)) != 0)
            throw std::runtime_error("cannot make the folder " + own.toStdString());
    }
    // The user runs the set-up before the colleague, and the outsider never runs it; a failure
    // text becomes an exception.
    for (const Member member : {Member::User, Member::Colleague}) {
        const SuiteLayout layout = SetUpAs(member);
        if (!layout.failure.isEmpty())
            throw std::runtime_error("the set-up failed: " + layout.failure.toStdString());
    }
    // Set only once every member's set-up is done, since each set-up sets its own member's
    // configuration home for its run.
    configHome_ = std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME",
                                                      QFile::encodeName(ConfigOf(Own(Member::User))));
}

TempSuite::~TempSuite() = default;

QString TempSuite::Own(Member member) const
{
    return dir_.path() + QLatin1Char('/') + ActingAs::Name(member).toLower();
}

SuiteLayout TempSuite::SetUpAs(Member member) const
{
    const ScopedEnvironment config("XDG_CONFIG_HOME", QFile::encodeName(ConfigOf(Own(member))));
    SuiteOptions options;
    options.root = root_;
    options.documentsFrom = BuildProgramFolder();
    options.withExamples = withExamples_;
    SuiteLayout layout;
    try {
        // The identity is given back at the end of the try block, before the catch runs and before
        // the configuration home is restored. A failed switch is no VbError and passes on.
        const ActingAs as(member);
        layout = LayOutSuite(options);
    } catch (const VbError& e) {
        layout.failure = e.text();
    }
    return layout;
}

QString TempSuite::programFolder() const
{
    return root() + QStringLiteral("/TREMOL");
}

QString TempSuite::datenFolder() const
{
    return root() + QStringLiteral("/DATEN");
}

QString TempSuite::projectsFolder() const
{
    return root() + QStringLiteral("/PROJEKTE");
}

QStringList RowTexts(const std::shared_ptr<Connection>& cnn, const QString& sql, int fromColumn)
{
    QStringList result;
    Recordset rs;
    rs.Open(sql, cnn);
    for (; !rs.Eof(); rs.MoveNext()) {
        // Columns before fromColumn are left out. For example, a row (1, Null, 'a') with
        // fromColumn 1 gives "Null|a".
        QStringList values;
        for (int i = fromColumn; i < rs.FieldCount(); ++i) {
            const Variant v = rs.Fields(i).Value();
            values << (v.isNull() ? QStringLiteral("Null") : CStr(v));
        }
        result << values.join(QLatin1Char('|'));
    }
    rs.Close();
    return result;
}
