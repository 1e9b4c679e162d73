#pragma once
#include <QString>

// Starts a program file as a separate process with its own window and does not
// wait for it (the runtime's Shell with a normal, focused window). A missing program
// is error 53, one that is not executable error 70, one that fails to start 53 with
// its reason.
void StartDetached(const QString& program);

// The same for a program of the suite that runs as whoever starts it: started only
// where nobody but the owner of ownersFolder (the program folder) or root can have put
// it there or changed it. Otherwise error 70 naming the file, its owner and why, and
// nothing is started.
void StartOwnersProgram(const QString& program, const QString& ownersFolder);
