#pragma once
// The local date and time of the system clock, one implementation per platform.

namespace plovenka {

struct LocalTime {
  int year = 2004, month = 12, day = 3;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};
LocalTime systemTime();

}  // namespace plovenka
