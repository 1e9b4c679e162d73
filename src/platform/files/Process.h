#pragma once
#include <QString>
#include <functional>

// Starts a program file as a separate process with its own window and does not
// wait for it (the runtime's Shell with a normal, focused window). A missing program
// is error 53, one that is not executable error 70, one that fails to start 53 with
// its reason.
void StartDetached(const QString& program);

// The same for a program of the suite that runs as whoever starts it: started only
// where nobody but the owner of ownersFolder (the program folder) or root can have put
// it there or changed it: the file, a link at its name, and every folder above it up to
// the suite's folder (the program folder's parent), or to the root folder for one
// outside the suite. Otherwise error 70 naming the file, its owner and why, and nothing
// is started. It is started from the file checked, held open from the check on, in the
// folder its name lies in: nothing put in its place meanwhile runs instead.
void StartOwnersProgram(const QString& program, const QString& ownersFolder);
// For tests: called between the check of a program of the suite and its start (nothing to
// remove it).
void SetStartHook(std::function<void()> hook);
