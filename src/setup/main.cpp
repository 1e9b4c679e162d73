// tremol-setup: lays out a ready suite, or writes the empty template database.
#include "SuiteSetup.h"
#include "platform/runtime/Locale.h"
#include "platform/runtime/VbError.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <exception>

namespace {

// Prints both command forms in the program's language and returns 2, the exit code for every
// malformed command line, apart from 1 for a run that failed.
int usage(QTextStream& err)
{
    err << ProgramText("Usage: tremol-setup --root FOLDER [--exe PROGRAM] [--force]\n"
                       "       tremol-setup --template FILE\n",
                       "Aufruf: tremol-setup --root ORDNER [--exe PROGRAMM] [--force]\n"
                       "        tremol-setup --template DATEI\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SetProgramLocale(SystemLocale());   // it speaks the program's language
    QTextStream out(stdout), err(stderr);
    // mid(1) drops the program's own name; if an option is given twice, its later value wins.
    QStringList args = app.arguments().mid(1);
    SuiteOptions options;
    QString templatePath;
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        if (arg == QLatin1String("--force")) {
            options.force = true;
        } else if ((arg == QLatin1String("--root") || arg == QLatin1String("--exe") || arg == QLatin1String("--template"))
                   && !args.isEmpty()) {
            const QString value = args.takeFirst();
            if (arg == QLatin1String("--root")) {
                // --root and --exe are made absolute against the current folder, while --template
                // is passed on as given.
                options.root = QFileInfo(value).absoluteFilePath();
            } else if (arg == QLatin1String("--exe")) {
                options.exe = QFileInfo(value).absoluteFilePath();
                options.exeAsked = true;
            } else {
                templatePath = value;
            }
        } else {
            // An unknown option, or --root, --exe or --template standing last with no value after
            // it.
            return usage(err);
        }
    }
    // Exactly one of --template and --root is required: both or neither, such as --force alone,
    // gives the usage text.
    if (templatePath.isEmpty() == options.root.isEmpty())
        return usage(err);
    try {
        if (!templatePath.isEmpty()) {
            MakeTemplateDatabase(templatePath);
            return 0;
        }
        const QString programFolder = BuildProgramFolder();
        // Without --exe, a TREMOL executable in the build's program folder is taken; exeAsked
        // stays false for it.
        if (options.exe.isEmpty() && QFileInfo(programFolder + QStringLiteral("/TREMOL")).isFile())
            options.exe = programFolder + QStringLiteral("/TREMOL");
        // Documents come from the chosen program's folder, or else from the build's folder, which
        // may be "".
        options.documentsFrom = options.exe.isEmpty() ? programFolder : QFileInfo(options.exe).absolutePath();
        const SuiteLayout layout = LayOutSuite(options);
        for (const QString& line : layout.report)
            out << line << '\n';
        // What was done is said first: a user whom the suite does not let start the
        // program learns that as well.
        out.flush();
        // Thrown only after the report is printed, so the catch below prints the failure and
        // returns 1.
        if (!layout.failure.isEmpty())
            throw VbError(VbErr::PermissionDenied, layout.failure);
        CheckProgramStartable(options.root);
        out << "Start: " << options.root << "/TREMOL/TREMOL\n";
    } catch (const VbError& e) {
        // The exit code tells that it failed; the line says what.
        err << "tremol-setup: " << e.text() << '\n';
        return 1;
    } catch (const std::exception& e) {
        err << "tremol-setup: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
