// In the browser the application folder is the page's store, loaded into
// memory (see file_store.h).

#include "platform/application_folder.h"

#include "platform/web/file_store.h"

namespace plovenka {

void enterApplicationFolder() {
  file_store::load();
}

}  // namespace plovenka
