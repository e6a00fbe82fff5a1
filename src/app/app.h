#pragma once
// What every procedure of the program works on: the console, the record and
// the run log. One instance for the run; tests make their own.

#include "app/run_log.h"
#include "console/console.h"
#include "record/projekt.h"

namespace plovenka {

struct App {
  explicit App(Console& c, Projekt& p) : con(c), projekt(p), log(c) {}
  Console& con;
  Projekt& projekt;
  RunLog log;
};

}  // namespace plovenka
