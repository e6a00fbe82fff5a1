#pragma once
// A program context for the calculation and results procedures, without
// start-up: the record, a scripted console, the run log in a temporary
// directory, and a failure handler that answers skip and records the codes.

#include <string>
#include <string_view>
#include <vector>

#include "support/program_run.h"

namespace plovenka::test {

struct CalcRun {
  explicit CalcRun(std::string_view keys = {});

  ProgramRun run;
  Projekt& p = run.projekt;
  App& app = run.app;
  std::vector<int> codes;  // failure codes in the order they reached the handler

  std::vector<std::string> log() const { return run.log(); }
  // The run log from the first line equal to `first` on.
  std::vector<std::string> logFrom(std::string_view first) const;
};

// The worked example of a calculation: measurements typed in centimetres and
// stored in metres, 70 kg, g 9.81, water density 998.2.
void workedExample(Projekt& p);

// A length typed in centimetres, stored in metres as step 4 stores it.
float cm(float centimetres);

}  // namespace plovenka::test
