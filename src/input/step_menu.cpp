/*
 * Makes the heading from two line calls, the second without text.
 */
#include "input/step_menu.h"

#include "app/print.h"

namespace plovenka {

void stepHeading(App& app, std::string_view heading) {
  line(app, heading);
  line(app);
}

}  // namespace plovenka
