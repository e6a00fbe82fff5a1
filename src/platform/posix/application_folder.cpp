// On POSIX systems the program works in the directory it is started in: the
// launcher of the installed command starts it in the application folder.

#include "platform/application_folder.h"

namespace plovenka {

void enterApplicationFolder() {}

}  // namespace plovenka
