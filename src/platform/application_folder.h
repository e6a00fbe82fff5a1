#pragma once
// The application folder, where the program keeps its files (plovenka.cfg,
// the run log, projects and reports named without a path).

namespace plovenka {

// Makes the application folder the working directory. On POSIX systems the
// installed launcher has done so already (the program works where it is
// started); on Windows it is the folder of the .exe, however it was started.
void enterApplicationFolder();

}  // namespace plovenka
